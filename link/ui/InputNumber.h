#pragma once
// The settings menu's number dialog: a prompt, a spin edit and "OK" / "Отменить", laid
// out in dialog units of its font like the password dialog.

#include <QDialog>

class QLabel;
class QPushButton;

namespace display {
class TSpinEdit;
}

namespace zuk {

class TInputNumberForm : public QDialog
{
    Q_OBJECT
public:
    TInputNumberForm(const QString& caption, const QString& prompt, int value, int increment,
                     int maximum, int minimum);

    QLabel* Label() const { return label_; }
    display::TSpinEdit* Edit() const { return edit_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    // The spin edit's value, whole and inside the bounds.
    int EnteredValue() const;

    void reject() override;

private:
    QLabel* label_;
    display::TSpinEdit* edit_;
    QPushButton* ok_;
    QPushButton* cancel_;
    int minimum_;
    int maximum_;
};

// The entered value on "OK", the given value on cancel (and in a non-interactive run).
int InputNumber(const QString& caption, const QString& prompt, int value, int increment,
                int maximum, int minimum);

} // namespace zuk
