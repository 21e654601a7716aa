#include "workstation/ui/WarningPanel.h"

#include "components/display/LEDDisplay.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace ws {

namespace {

// The warning sign: a red triangle with an exclamation mark; dark while blinking off.
class WarningSign : public QWidget
{
public:
    explicit WarningSign(QWidget* parent) : QWidget(parent) { setFixedSize(32, 32); }
    bool lit = true;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor fill = lit ? QColor(Qt::red) : QColor(Qt::darkGray);
        const QPolygonF triangle{QPointF(16, 2), QPointF(30, 29), QPointF(2, 29)};
        p.setPen(Qt::black);
        p.setBrush(fill);
        p.drawPolygon(triangle);
        p.setPen(QPen(Qt::white, 3));
        p.drawLine(QPointF(16, 11), QPointF(16, 20));
        p.drawPoint(QPointF(16, 25));
    }
};

} // namespace

TWarningPanel::TWarningPanel(QWidget* parent)
    : QWidget(parent), image_(new WarningSign(this)), uac_(new display::TLEDDisplay(this)),
      blinkTimer_(new QTimer(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(image_);
    layout->addWidget(uac_);
    uac_->SetNumDigits(3);
    uac_->SetLeadingZeros(false);
    uac_->SetActive(false);
    uac_->setFixedSize(60, 32);
    image_->installEventFilter(this);
    image_->hide();
    blinkTimer_->setInterval(BlinkIntervalMs);
    connect(blinkTimer_, &QTimer::timeout, this, &TWarningPanel::Blink);
    hide();
}

void TWarningPanel::ShowView(const AlarmView& view)
{
    uac_->SetValue(view.Counter);
    uac_->SetActive(view.CounterActive);
    image_->setVisible(view.ImageVisible);
    if (view.Blinking && !blinkTimer_->isActive()) {
        blinkTimer_->start();
    } else if (!view.Blinking) {
        blinkTimer_->stop();
        lit_ = true;
        static_cast<WarningSign*>(image_)->lit = true;
        image_->update();
    }
    setVisible(view.PanelVisible);
}

void TWarningPanel::Blink()
{
    lit_ = !lit_;
    static_cast<WarningSign*>(image_)->lit = lit_;
    image_->update();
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
        return true; // taken here, not passed on to the panel as a second click
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ws
