#pragma once
// The picture area of the object map ("Map"): paints the scene the form describes and
// the pointer to the selected level or suspension, and hands its mouse events to the
// form. It repaints only through update().

#include "workstation/ui/ObjectMapPainting.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>

namespace ws {

// The object map's background picture: "ObjectMap.bmp" in the plant's "Images" folder, or
// a null image when there is none (the picture area is then filled with its colour).
QImage ObjectMapPicture(const QString& plantFolder);

class TObjectMapView : public QWidget
{
    Q_OBJECT
public:
    explicit TObjectMapView(QWidget* parent = nullptr);

    std::function<ObjectMapScene()> Scene;
    std::function<void(Qt::MouseButton button, QPoint p)> OnMouseDown;
    std::function<void(Qt::MouseButton button, QPoint p)> OnMouseUp;
    std::function<void(QPoint p)> OnMouseMove;

    // The pointer ("HandArrow"): its top-left corner, pointing left at a level or right
    // at a suspension; none hides it.
    static constexpr QSize kArrowSize{24, 24};
    void SetArrow(std::optional<QPoint> topLeft, bool pointsLeft);
    std::optional<QPoint> Arrow() const { return arrow_; }

    // The background ("MapImage"), stretched over the whole area; null: a plain fill.
    void SetBackground(const QImage& picture);
    const QImage& Background() const { return background_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    std::optional<QPoint> arrow_;
    bool arrowPointsLeft_ = true;
    QImage background_;
};

} // namespace ws
