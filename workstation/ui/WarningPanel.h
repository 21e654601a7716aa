#pragma once
// The warning panel of the main form: the blinking warning image (a TBlinkImage, once a
// second, lit half the time) and a three-digit LED counter of unacknowledged signals,
// showing an AlarmIndicator's view. A click on the panel or the image asks for an
// acknowledgement.

#include "components/display/BlinkImage.h"
#include "workstation/poll/AlarmIndicator.h"

#include <QWidget>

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
    display::TBlinkImage* WarningImage() const { return image_; }
    bool ImageLit() const;

    // The image's blink: Speed 60 blinks a minute (Period 1.0 s), lit for 1 / 2.0 of it.
    static constexpr double kBlinkPeriod = 1.0;
    static constexpr double kBlinkPulseRelation = 2.0;
    static constexpr int kBlinkIntervalMs = 500; // how long it stays lit, and dark

Q_SIGNALS:
    void AcknowledgeRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    display::TBlinkImage* image_;
    display::TLEDDisplay* uac_;
};

} // namespace ws
