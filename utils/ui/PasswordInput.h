#pragma once
// Password input of the administrator functions. The typed password is never kept as
// text: InputPassword returns it already scrambled, as bytes (a scrambled value may hold
// 0x00, 0x0A and bytes with no character in code page 1251), and AdminPassword.h checks
// those bytes against the stored hash.

#include "utils/Scramble.h"

#include <QByteArray>
#include <QChar>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QSize>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace utils {

// Average character width (the extent of "A".."Z" and "a".."z" divided by 52) and the
// character height of a font.
QSize GetAveCharSize(const QFontMetrics& metrics);
QSize GetAveCharSize(const QFont& font);

// a * b / c rounded to the nearest integer, halves away from zero; -1 when c is 0.
int MulDiv(int a, int b, int c);

// The password dialog, laid out in dialog units of its font (X = average character
// width, Y = character height; horizontal values v as MulDiv(v, X, 4), vertical values
// as MulDiv(v, Y, 8)).
class TPasswordForm : public QDialog
{
    Q_OBJECT
public:
    TPasswordForm(const QString& caption, const QString& prompt, QChar passwordChar);

    QLabel* Label() const { return label_; }
    QLineEdit* Edit() const { return edit_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

    // The close box and Esc answer "Отменить".
    void reject() override;

private:
    QLabel* label_;
    QLineEdit* edit_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

// Asks for a password; returns ScrambleText of its code page 1251 bytes when confirmed
// with "ОК", an empty array when cancelled (Esc, "Отменить", close box, or a
// non-interactive run). An empty confirmed password also gives an empty array; no
// password check accepts an empty array.
QByteArray InputPassword(const QString& caption, const QString& prompt,
                         QChar passwordChar = QLatin1Char('*'));

} // namespace utils
