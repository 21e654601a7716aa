/*
 * A widget that paints the object map: the background picture or a flat fill, a grey border, the
 * scene the Scene callback supplies, and an optional arrow. Mouse presses, releases and moves are
 * passed to optional callbacks with whole-pixel positions.
 */
#include "workstation/ui/ObjectMapView.h"

#include "utils/gui/FontMap.h"
#include "utils/gui/Picture.h"
#include "workstation/ui/StartupLogo.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

namespace ws {

TObjectMapView::TObjectMapView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Map"));
    // With tracking on, OnMouseMove also gets moves made with no button held.
    setMouseTracking(true);
    setAutoFillBackground(false);
}

QImage ObjectMapPicture(const QString& plantFolder)
{
    const QString file =
        FindPictureFile(plantFolder, {QStringLiteral("Images")}, QStringLiteral("ObjectMap.bmp"));
    // When no file is found the image is null, and paintEvent then falls back to the flat fill.
    return file.isEmpty() ? QImage() : utils::LoadPicture(file);
}

void TObjectMapView::SetBackground(const QImage& picture)
{
    background_ = picture;
    update();
}

void TObjectMapView::SetArrow(std::optional<QPoint> topLeft, bool pointsLeft)
{
    // An unchanged arrow causes no repaint.
    if (arrow_ == topLeft && arrowPointsLeft_ == pointsLeft)
        return;
    arrow_ = topLeft;
    arrowPointsLeft_ = pointsLeft;
    update();
}

void TObjectMapView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (background_.isNull())
        painter.fillRect(rect(), QColor(0xF0, 0xF0, 0xE8));
    else
        painter.drawImage(rect(), background_);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    // The -1 adjustment keeps the right and bottom border lines inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setFont(utils::MakeFont(QStringLiteral("MS Sans Serif"), 10));
    // Scene is called on every paint, so each repaint shows its current state.
    if (Scene)
        PaintObjectMap(painter, Scene());
    if (arrow_) {
        // A filled arrow head with a short shaft, pointing at the selection.
        const QRect box(*arrow_, kArrowSize);
        const int cy = box.center().y();
        QPolygon head;
        // The head's tip is on the box edge at mid-height, with its base 12 px in and 4 px from
        // the top and bottom. A 4 px shaft runs from the opposite edge to the base.
        if (arrowPointsLeft_)
            head << QPoint(box.left(), cy) << QPoint(box.left() + 12, box.top() + 4)
                 << QPoint(box.left() + 12, box.bottom() - 4);
        else
            head << QPoint(box.right(), cy) << QPoint(box.right() - 12, box.top() + 4)
                 << QPoint(box.right() - 12, box.bottom() - 4);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(QColor(0x00, 0x00, 0x80));
        painter.drawPolygon(head);
        painter.setPen(QPen(QColor(0x00, 0x00, 0x80), 4));
        if (arrowPointsLeft_)
            painter.drawLine(box.left() + 12, cy, box.right(), cy);
        else
            painter.drawLine(box.left(), cy, box.right() - 12, cy);
    }
}

void TObjectMapView::mousePressEvent(QMouseEvent* event)
{
    // Without a callback set, the event is dropped.
    if (OnMouseDown)
        OnMouseDown(event->button(), event->position().toPoint());
}

void TObjectMapView::mouseReleaseEvent(QMouseEvent* event)
{
    if (OnMouseUp)
        OnMouseUp(event->button(), event->position().toPoint());
}

void TObjectMapView::mouseMoveEvent(QMouseEvent* event)
{
    if (OnMouseMove)
        OnMouseMove(event->position().toPoint());
}

} // namespace ws
