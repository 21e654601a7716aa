/*
 * Builds the warning panel and shows an alarm view on it. The counter sits in a horizontal layout.
 * The warning sign is placed by its own bounds in the room the layout's left margin leaves. A left
 * click on the panel, or on the image through the event filter, emits AcknowledgeRequested once.
 */
#include "workstation/ui/WarningPanel.h"

#include "components/display/BlinkImage.h"
#include "components/display/LEDDisplay.h"
#include "components/display/ReadoutLook.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace ws {

namespace {

constexpr int kMargin = 4;
constexpr int kImageSize = 32;

// The warning sign: a red triangle with an exclamation mark on a transparent ground.
QImage WarningSign()
{
    QImage sign(kImageSize, kImageSize, QImage::Format_ARGB32);
    sign.fill(Qt::transparent);
    QPainter p(&sign);
    p.setRenderHint(QPainter::Antialiasing);
    const QPolygonF triangle{QPointF(16, 2), QPointF(30, 29), QPointF(2, 29)};
    p.setPen(Qt::black);
    p.setBrush(QColor(Qt::red));
    p.drawPolygon(triangle);
    p.setPen(QPen(Qt::white, 3));
    p.drawLine(QPointF(16, 11), QPointF(16, 20));
    p.drawPoint(QPointF(16, 25));
    return sign;
}

} // namespace

TWarningPanel::TWarningPanel(QWidget* parent)
    : QWidget(parent), image_(new display::TBlinkImage(this)), uac_(new display::TLEDDisplay(this))
{
    // The image places itself (it is an animated image), left of the counter.
    auto* layout = new QHBoxLayout(this);
    // The left margin is 4 + 32 + 4 = 40 pixels: the image's margin, its width and a gap. The
    // image spans x 4 to 36 and the counter starts at 40.
    layout->setContentsMargins(kMargin + kImageSize + kMargin, kMargin, kMargin, kMargin);
    layout->addWidget(uac_);
    uac_->SetNumDigits(3);
    uac_->SetLeadingZeros(false);
    uac_->SetLEDContrast(display::kReadoutLEDContrast);
    uac_->SetActive(false);
    uac_->setFixedSize(60, 32);
    image_->setObjectName(QStringLiteral("WarningImage"));
    image_->SetPicture(WarningSign());
    image_->SetBounds(kMargin, kMargin, kImageSize, kImageSize);
    image_->SetPeriod(kBlinkPeriod);
    image_->SetPulseRelation(kBlinkPulseRelation);
    image_->installEventFilter(this);
    // Both the image and the panel start hidden, and the first ShowView decides what shows.
    image_->hide();
    hide();
}

bool TWarningPanel::ImageLit() const
{
    return image_->State() == display::bsImpulse;
}

void TWarningPanel::ShowView(const AlarmView& view)
{
    uac_->SetValue(view.Counter);
    uac_->SetActive(view.CounterActive);
    if (view.Blinking) {
        // While it blinks the image shows and hides itself.
        if (!image_->Active()) {
            // Started only when not already active, so a repeated view while it blinks leaves the
            // running blink and its phase alone. It starts lit.
            image_->SetState(display::bsImpulse);
            image_->show();
            image_->SetActive(true);
        }
    } else {
        // Stopping also sets the lit state, so an image kept visible by ImageVisible shows steady
        // and lit, never caught in its dark half.
        image_->SetActive(false);
        image_->SetState(display::bsImpulse);
        image_->setVisible(view.ImageVisible);
    }
    setVisible(view.PanelVisible);
}

void TWarningPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT AcknowledgeRequested();
    QWidget::mousePressEvent(event);
}

bool TWarningPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == image_ && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Q_EMIT AcknowledgeRequested();
        // Swallowing the press keeps one click on the image from emitting twice.
        return true; // taken here, not passed on to the panel as a second click
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ws
