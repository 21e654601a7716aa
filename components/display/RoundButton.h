#pragma once
// A round push button shaded like a 3-D sphere, on a control that shows its parent's
// background around the circle. It can latch (Fixed) and light its bands in a lamp colour.

#include "components/display/RoundButtonLook.h"

#include <QWidget>

namespace display {

class TRoundButton : public QWidget
{
    Q_OBJECT
public:
    explicit TRoundButton(QWidget* parent = nullptr);

    int BorderColor() const { return colors_.BorderColor; }
    void SetBorderColor(int color);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    int Color() const { return colors_.Color; }
    void SetColor(int color);
    short Contrast() const { return colors_.Contrast; }
    void SetContrast(int contrast);
    int EdgeWidth() const { return colors_.EdgeWidth; }
    void SetEdgeWidth(int width);
    bool Fixed() const { return fixed_; }
    void SetFixed(bool fixed) { fixed_ = fixed; }
    int LuminousColor() const { return colors_.LuminousColor; }
    void SetLuminousColor(int color);
    TLuminousModes LuminousModes() const { return colors_.LuminousModes; }
    void SetLuminousModes(TLuminousModes modes);
    TButtonState State() const { return state_; }
    void SetState(TButtonState state);
    TShape3DStyle Style() const { return colors_.Style; }
    void SetStyle(TShape3DStyle style);
    bool TabStop() const { return focusPolicy() == Qt::StrongFocus; }
    void SetTabStop(bool tabStop);
    int FontColor() const { return fontColor_; }
    void SetFontColor(int color);

    // The button as Paint draws it over a transparent background.
    QImage RenderImage() const;

Q_SIGNALS:
    void OnPush(TRoundButton* sender);
    void OnPop(TRoundButton* sender);
    void OnClick(TRoundButton* sender);
    void OnMouseDown(TRoundButton* sender, Qt::MouseButton button, QPoint at);
    void OnMouseUp(TRoundButton* sender, Qt::MouseButton button, QPoint at);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Paint(class QPainter& painter) const;

    RoundButtonColors colors_;
    TButtonState state_ = bsUp;
    bool fixed_ = false;
    QString caption_;
    int fontColor_ = 0x000000;
};

} // namespace display
