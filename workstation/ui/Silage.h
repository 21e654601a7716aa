#pragma once
// A storage object on the plant map: the object's evaluation (PlantObject) drawn as a
// shaded 3-D shape in the legend colour of its highest temperature, with its number,
// its selection frame, the state circle of its suspensions and the rise and fall
// pictograms; it can carry a small LED read-out of its highest temperature.

#include "components/display/LEDDisplay.h"
#include "components/display/Shape3D.h"
#include "workstation/model/PlantObject.h"
#include "workstation/ui/NumberTag.h"

#include <QFont>
#include <QImage>
#include <QPointer>
#include <functional>

class QMenu;

namespace ws {

class TSilage : public display::TShape3D, public PlantObject
{
    Q_OBJECT
public:
    // The default object and the object of one table row (see PlantObject); hidden
    // until the map shows it. The map box is the owner and parent.
    TSilage(QWidget* owner, PlantModel& model);
    TSilage(QWidget* owner, PlantModel& model, const TSilageDeclare& declare);
    ~TSilage() override;

    // The map's handlers; coordinates are the object's client coordinates.
    using TMouseEvent = std::function<void(TSilage* sender, Qt::MouseButton button,
                                           Qt::KeyboardModifiers shift, int x, int y)>;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    std::function<void(TSilage* sender)> OnDblClick;
    QPointer<QMenu> PopupMenu;

    bool ShowLED() const { return led_ != nullptr; }
    void SetShowLED(bool on);
    display::TLEDDisplay* LED() const { return led_; }

    // The rise and fall pictograms every object draws (loaded by the main form).
    static void SetPictograms(const QImage& rise, const QImage& fall);
    // Set while one object paints: a paint asked for meanwhile is skipped.
    static bool PaintLock;

    // The nearest visible object below this one in the map's stacking order that holds
    // the mouse cursor or, with `selected`, is selected; nullptr when none.
    TSilage* FindSilageBelow(bool selected) const;

    // The outline parts of this object's own shape that lie in `rect` (client
    // coordinates), in the given colour and pen width.
    void DrawOutlinePart(QPainter& painter, const QRect& rect, uint32_t color, int width) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void Repaint() override { ScheduleRepaint(); }
    void ScheduleRepaint() override;
    void BoundsChanged() override;
    void ShapeChanged() override;
    void HintChanged() override { setToolTip(Hint()); }
    void BrushChanged() override;
    void UpdateLED() override;

private:
    enum class MouseKind
    {
        Down,
        Move,
        Up
    };
    void Init();
    void PaintOver(QPainter& painter);
    void HandleMouse(MouseKind kind, QMouseEvent* event);
    void LEDMouseUp(QMouseEvent* event);

    display::TLEDDisplay* led_ = nullptr;
    NumberTag tag_; // laid out once for the number, font and resolution it was made for
};

} // namespace ws
