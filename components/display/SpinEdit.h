#pragma once
// One-line numeric edit with arrow buttons at its right edge. Typed text is confirmed by
// Enter or by leaving the control (read, clamped into the bounds and rewritten), Escape
// restores the last accepted value, the arrows and the Up/Down keys step it.

#include "components/display/SpinButton.h"
#include "components/display/SpinValue.h"

#include <QLineEdit>
#include <functional>

namespace display {

// Least height of the edit: the control's font height plus a quarter of the smaller of
// the system and control font heights, four border heights and two pixels.
int SpinEditMinHeight(int systemFontHeight, int fontHeight, int borderHeight);

// Where the arrow buttons sit in a control of the given size: at the right edge, inside
// the sunken frame when the control is drawn in 3-D.
QRect SpinButtonGeometry(QSize control, int buttonWidth, bool ctl3D);

class TSpinEdit : public QLineEdit
{
    Q_OBJECT
public:
    // Shows a reading error: caption and text of an error box with a single OK button.
    using ErrorReporter = std::function<void(const QString& caption, const QString& text)>;

    explicit TSpinEdit(QWidget* parent = nullptr);
    ~TSpinEdit() override;

    // The text read as a number; a text that is not one is reported and refused: the
    // text goes back to the accepted value, which is returned. Not checked against the
    // bounds.
    double Value();
    // The text as a number, without a word; nothing when it is not one, or has more
    // decimals than the edit takes.
    std::optional<double> TypedValue() const;
    // Confirms the typed text as Enter does and gives the accepted value; a text that is
    // not a number is reported and refused (nothing returned).
    std::optional<double> ConfirmedValue();
    // AcceptedValue becomes the value clamped into the bounds; the text shows it.
    void SetValue(double value);
    double AcceptedValue() const { return accepted_; }
    double CheckValue(double value) const { return rules_.CheckValue(value); }

    // Plain fields: changing a bound does not re-check the current value.
    double MinValue() const { return rules_.MinValue; }
    void SetMinValue(double value) { rules_.MinValue = value; }
    double MaxValue() const { return rules_.MaxValue; }
    void SetMaxValue(double value) { rules_.MaxValue = value; }
    double Increment() const { return rules_.Increment; }
    void SetIncrement(double value) { rules_.Increment = value; }

    // When false, typing, paste and cut are refused; only the arrows change the value.
    bool EditorEnabled() const { return rules_.EditorEnabled; }
    void SetEditorEnabled(bool enabled);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    bool AutoSelect() const { return autoSelect_; }
    void SetAutoSelect(bool autoSelect) { autoSelect_ = autoSelect; }
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize) { autoSize_ = autoSize; }
    bool Ctl3D() const { return ctl3D_; }
    void SetCtl3D(bool ctl3D);
    QChar DecimalSeparator() const { return rules_.DecimalSeparator; }
    void SetDecimalSeparator(QChar separator) { rules_.DecimalSeparator = separator; }
    // The most decimals a typed value may have (0: whole numbers only; -1, the default:
    // any). A text with more is refused and reported as a text that is not a number is.
    int Decimals() const { return rules_.Decimals; }
    void SetDecimals(int decimals) { rules_.Decimals = decimals; }

    const SpinValueRules& Rules() const { return rules_; }
    TSpinButton* Button() const { return button_; }
    int GetMinHeight() const;

    virtual bool IsValidChar(QChar key) const { return rules_.IsValidChar(key); }
    virtual void UpClick(QObject* sender);
    virtual void DownClick(QObject* sender);

    // The platform edge: the error box and the system beep (replaceable for tests).
    void SetErrorReporter(ErrorReporter reporter) { reportError_ = std::move(reporter); }
    void SetBeep(std::function<void()> beep) { beep_ = std::move(beep); }

Q_SIGNALS:
    void OnIncrement(TSpinEdit* sender);
    void OnDecrement(TSpinEdit* sender);
    void OnChange(TSpinEdit* sender);
    void OnKeyDown(TSpinEdit* sender, int key, Qt::KeyboardModifiers shift);
    void OnKeyPress(TSpinEdit* sender, QChar key);
    void OnKeyUp(TSpinEdit* sender, int key, Qt::KeyboardModifiers shift);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ApplyEditing();
    // What was typed becomes the accepted value before a step: the step adds to what the
    // user sees.
    void ConfirmTypedText();
    void PlaceButton();
    void Beep();

    SpinValueRules rules_;
    double accepted_ = 0.0;
    bool readOnly_ = false;
    bool autoSelect_ = true;
    bool autoSize_ = true;
    bool ctl3D_ = true;
    TSpinButton* button_ = nullptr;
    ErrorReporter reportError_;
    std::function<void()> beep_;
};

} // namespace display
