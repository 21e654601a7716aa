#pragma once
// The warning panel of the main form: a blinking warning image and a three-digit LED
// counter of unacknowledged signals, showing an AlarmIndicator's view. A click on the
// panel or the image asks for an acknowledgement.

#include "workstation/poll/AlarmIndicator.h"

#include <QWidget>

class QTimer;

namespace display {
class TLEDDisplay;
}

namespace ws {

class TWarningPanel : public QWidget
{
    Q_OBJECT

public:
    explicit TWarningPanel(QWidget* parent = nullptr);

    // Shows the view: visibility of the panel and the image, blinking, the counter.
    void ShowView(const AlarmView& view);

    display::TLEDDisplay* UAC() const { return uac_; }
    QWidget* WarningImage() const { return image_; }
    bool ImageLit() const { return lit_; }

    static constexpr int BlinkIntervalMs = 500;

Q_SIGNALS:
    void AcknowledgeRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Blink();

    QWidget* image_;
    display::TLEDDisplay* uac_;
    QTimer* blinkTimer_;
    bool lit_ = true;
};

} // namespace ws
