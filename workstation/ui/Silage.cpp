/*
 * TSilage is a map object that is both a TShape3D widget and a PlantObject holding the model's
 * data. Geometry is kept in sync both ways: BoundsChanged pushes the model's bounds to the widget,
 * and move and resize events store the widget's geometry back. The 3D shape and contrast come from
 * the form table, and the fill comes from the colour of the maximum temperature. After the 3D
 * picture, PaintOver draws a selection frame or overlap outline, the state circle, the number tag
 * and the rise and fall pictograms. The object may own an LED read-out placed on the parent,
 * centred on the object. Mouse events go to callback handlers, and clicks in a rhombus's empty
 * corners pass to the object beneath.
 */
#include "workstation/ui/Silage.h"

#include "components/display/ReadoutLook.h"
#include "utils/gui/ColorNumber.h"
#include "utils/gui/FontMap.h"
#include "workstation/model/ColorLegend.h"
#include "workstation/model/ObjectForm.h"
#include "workstation/ui/ShapeDrawing.h"

#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace ws {

namespace {

// Function-local statics shared by every object. They stay null until SetPictograms is called, and
// a null picture is simply not drawn.
QImage& RisePictogram()
{
    static QImage image;
    return image;
}

QImage& FallPictogram()
{
    static QImage image;
    return image;
}

// Colour numbers in the 0x00BBGGRR order that ColorFromNumber reads, so 0xFF0000 is blue and
// 0x0000FF is red.
constexpr uint32_t kFrameBlue = 0xFF0000;
constexpr uint32_t kTagYellow = 0xA0FFFF;
constexpr uint32_t kLime = 0x00FF00;
constexpr uint32_t kLEDRed = 0x0000FF;
constexpr uint32_t kLEDBlue = 0xFF4000;

QColor Color(uint32_t number)
{
    return utils::ColorFromNumber(number);
}

display::TShape3DType ShapeOf(ObjectShape shape)
{
    switch (shape) {
    case ObjectShape::RectangleCone:
        return display::stRectangleCone;
    case ObjectShape::Capsule:
        return display::stCapsule;
    case ObjectShape::HorzCylinder:
        return display::stHorzCylinder;
    case ObjectShape::VertCylinder:
        return display::stVertCylinder;
    case ObjectShape::Rhombus:
        return display::stRhombus;
    }
    // Reached only for a value outside the listed enumerators.
    return display::stRectangleCone;
}

} // namespace

// One flag for all objects: while any TSilage is painting, paint events of every other TSilage
// return without drawing.
bool TSilage::PaintLock = false;

TSilage::TSilage(QWidget* owner, PlantModel& model) : TShape3D(owner), PlantObject(model)
{
    Init();
}

TSilage::TSilage(QWidget* owner, PlantModel& model, const TSilageDeclare& declare)
    : TShape3D(owner), PlantObject(model, declare)
{
    Init();
}

TSilage::~TSilage()
{
    // The LED's parent is the map box, not this object, so it would outlive the object unless it
    // is deleted here.
    delete led_;
}

// Runs after the PlantObject part is built. It copies the model's shape, bounds, hint and
// temperature colour into the widget while the widget is still hidden.
void TSilage::Init()
{
    // The plain object was built before the window existed: take over its look now.
    hide();
    ShapeChanged();
    setGeometry(Bounds());
    setToolTip(Hint());
    BrushChanged();
}

void TSilage::SetPictograms(const QImage& rise, const QImage& fall)
{
    RisePictogram() = rise;
    FallPictogram() = fall;
}

// --- look ---------------------------------------------------------------------------

void TSilage::ShapeChanged()
{
    // A form no row describes keeps the shape as it was.
    if (const ObjectFormTraits* form = DrawnFormTraits(EffectiveForm())) {
        SetShape(ShapeOf(form->Shape));
        SetContrast(form->Contrast);
    }
}

void TSilage::BoundsChanged()
{
    // Comparing first avoids a setGeometry whose move and resize events would store the same
    // bounds back into the model.
    if (geometry() != Bounds())
        setGeometry(Bounds());
    // The LED is a sibling rather than a child, so it must be recentred by hand whenever the
    // object moves or resizes.
    if (led_)
        led_->move(GetCenterX() - led_->width() / 2, GetCenterY() - led_->height() / 2);
}

void TSilage::moveEvent(QMoveEvent* event)
{
    // A drag or resize of the widget is written back into the model's bounds.
    StoreBounds(geometry());
    TShape3D::moveEvent(event);
}

void TSilage::resizeEvent(QResizeEvent* event)
{
    StoreBounds(geometry());
    TShape3D::resizeEvent(event);
}

void TSilage::BrushChanged()
{
    // The fill follows the hottest reading, so one hot level colours the whole object.
    SetBrush({int(TemperatureColor(MaxTemp()))});
}

void TSilage::paintEvent(QPaintEvent* event)
{
    // Hidden objects, and paints that arrive while another object is painting, are skipped without
    // drawing anything.
    if (!isVisible() || PaintLock)
        return;
    PaintLock = true;
    QPainter painter(this);
    // The 3D picture is drawn first, and the overlays are drawn on top of it in PaintOver.
    PaintPicture(painter, event->rect());
    PaintOver(painter);
    PaintLock = false;
}

void TSilage::ScheduleRepaint()
{
    // Qt walks every later sibling of each widget marked for a paint; with hundreds of
    // objects on the map box, marking the object's area on the box instead paints the same
    // widgets in the same order in one pass.
    QWidget* box = parentWidget();
    // Falls back to the object's own update when it has no parent box, is hidden, or has updates
    // switched off.
    if (box && isVisible() && updatesEnabled())
        box->update(geometry());
    else
        update();
}

void TSilage::PaintOver(QPainter& painter)
{
    const int w = width();
    const int h = height();
    const ObjectFormTraits* form = DrawnFormTraits(EffectiveForm());
    utils::Canvas canvas(painter);

    if (Selected()) {
        painter.setPen(QPen(Color(kFrameBlue), 2));
        painter.setBrush(Qt::NoBrush);
        // A form no row describes gets the rectangle.
        switch (form ? form->SelectionFrame : ObjectOutline::Rectangle) {
        case ObjectOutline::Ellipse:
            painter.drawEllipse(QRectF(1, 1, w - 2, h - 2));
            break;
        case ObjectOutline::Rhombus:
            DrawRhombus(canvas, 0, 0, w, h);
            break;
        case ObjectOutline::Rectangle:
        case ObjectOutline::None:
            painter.drawRect(QRectF(1, 1, w - 2, h - 2));
            break;
        }
    } else if (Model().Settings.OverPaint) {
        if (TSilage* below = FindSilageBelow(true)) {
            const QRect common = geometry().intersected(below->geometry());
            if (!common.isEmpty())
                DrawOutlinePart(painter, common.translated(-pos()), kFrameBlue, 2);
        }
    }

    // One circle for all suspensions: dark red when any of them is above TMAX.
    // (Nothing after it draws with the painter's pen or brush.)
    if (const std::optional<uint32_t> state = StateCircleColor())
        DrawStateCircle(painter, QPoint(w / 2 - 8, h / 2 - 8), Color(*state));

    // Made once: every object of the map paints its tag in it.
    static const QFont font = utils::MakeFont(QStringLiteral("MS Sans Serif"), 8, true);
    tag_.Prepare(Number(), font, this);
    // No tag is drawn when NumberTagOrigin finds no place for a tag of this size.
    if (const std::optional<QPoint> at = NumberTagOrigin(tag_.Size()))
        tag_.Paint(painter, *at, Color(kTagYellow), Qt::black);

    painter.setBrush(Qt::NoBrush);
    const auto drawPictogram = [&](const QImage& image) {
        if (!image.isNull())
            painter.drawImage((w - image.width()) / 2, h - 3 - image.height(), image);
    };
    if (AlarmState().Contains(saFastRise))
        drawPictogram(RisePictogram());
    if (AlarmState().Contains(saFastFall))
        drawPictogram(FallPictogram());
}

void TSilage::DrawOutlinePart(QPainter& painter, const QRect& rect, uint32_t color,
                              int penWidth) const
{
    const int w = width();
    const int h = height();
    std::vector<QPoint> corners;
    // Only the rectangle-cone and rhombus shapes have corners listed. Every other shape leaves the
    // list empty and draws nothing.
    if (Shape() == display::stRectangleCone)
        corners = {{0, 0}, {w - 1, 0}, {w - 1, h - 1}, {0, h - 1}, {0, 0}};
    else if (Shape() == display::stRhombus)
        corners = {{0, h / 2}, {w / 2, 0}, {w - 1, h / 2}, {w / 2, h - 1}, {0, h / 2}};
    painter.setPen(QPen(Color(color), penWidth));
    // Each pair of consecutive corners is one side, and the repeated first corner closes the
    // outline.
    for (size_t k = 1; k < corners.size(); ++k) {
        QPoint a, b;
        if (ClipSegmentToRect(a, b, rect, corners[k - 1], corners[k]))
            painter.drawLine(a, b);
    }
}

// --- LED read-out -------------------------------------------------------------------

void TSilage::SetShowLED(bool on)
{
    // Calling it with the current state changes nothing, so an existing LED is never rebuilt.
    if (on == ShowLED())
        return;
    if (!on) {
        delete led_;
        led_ = nullptr;
        return;
    }
    // Created on the map box as a sibling made after the objects, so it stacks above them.
    led_ = new display::TLEDDisplay(parentWidget());
    led_->SetBevelContrast(display::bcHigh);
    led_->SetBevelStyle(display::bvLowered);
    led_->SetBorderForm(display::bfRectangle);
    led_->SetBorderStyle(display::bsSingle);
    led_->SetColorLED(int(kLime));
    led_->SetDecSeparator(display::dsComma);
    led_->SetDigitHeight(26);
    led_->SetDigitLineWidth(3);
    led_->SetDigitWidth(16);
    led_->SetFractionDigits(1);
    led_->SetLeadingZeros(false);
    led_->SetLEDContrast(display::kReadoutLEDContrast);
    led_->SetLeftMargin(2);
    led_->SetNumDigits(4);
    led_->SetRightMargin(2);
    led_->SetSegmentStyle(display::ssBeveled);
    // An 80 x 32 read-out centred on the object's centre point.
    led_->setGeometry(GetCenterX() - 40, GetCenterY() - 16, 80, 32);
    led_->setVisible(isVisible());
    // The object filters the LED's events so that clicks on the read-out still reach the object's
    // handlers.
    led_->installEventFilter(this);
    UpdateLED();
}

void TSilage::UpdateLED()
{
    if (!led_)
        return;
    // Without a reading, the LED is switched inactive and keeps its old value and colour.
    if (!HasReading()) {
        led_->SetActive(false);
        return;
    }
    led_->SetValue(MaxTemp());
    // Above TMAX takes priority. Below TMIN applies only when the maximum is not too hot, and lime
    // means both limits are kept.
    led_->SetColorLED(int(MaxTemp() > TMAX() ? kLEDRed : MinTemp() < TMIN() ? kLEDBlue : kLime));
    led_->SetActive(true);
}

void TSilage::showEvent(QShowEvent* event)
{
    TShape3D::showEvent(event);
    if (led_)
        led_->setVisible(true);
}

void TSilage::hideEvent(QHideEvent* event)
{
    TShape3D::hideEvent(event);
    if (led_)
        led_->setVisible(false);
}

bool TSilage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == led_ && event->type() == QEvent::MouseButtonRelease)
        LEDMouseUp(static_cast<QMouseEvent*>(event));
    // The release is only observed; the event still goes on to the LED.
    return TShape3D::eventFilter(watched, event);
}

void TSilage::LEDMouseUp(QMouseEvent* event)
{
    // A release on the LED is reported through OnMouseDown, with the object's centre as the
    // coordinates.
    if (OnMouseDown)
        OnMouseDown(this, event->button(), event->modifiers(), GetCenterX(), GetCenterY());
    // A right-button release on the LED opens the popup menu at the cursor point on the read-out.
    if (event->button() == Qt::RightButton && PopupMenu)
        PopupMenu->popup(led_->mapToGlobal(event->position().toPoint()));
}

// --- mouse --------------------------------------------------------------------------

TSilage* TSilage::FindSilageBelow(bool selected) const
{
    const QWidget* parent = parentWidget();
    if (!parent)
        return nullptr;
    const QObjectList& siblings = parent->children(); // bottom of the stack first
    // A widget missing from the list gives -1 and the loop does not run. Otherwise the search
    // starts from the nearest sibling below.
    const qsizetype self = siblings.indexOf(const_cast<TSilage*>(this));
    for (qsizetype k = self - 1; k >= 0; --k) {
        auto* other = qobject_cast<TSilage*>(siblings[k]);
        if (!other || !other->isVisible())
            continue;
        // Uses the current cursor position rather than an event position, so it also works when
        // called from painting.
        const QPoint p = other->mapFromGlobal(QCursor::pos());
        if ((p.x() >= 0 && p.x() < other->width() && p.y() >= 0 && p.y() < other->height()) ||
            (selected && other->Selected()))
            return other;
    }
    return nullptr;
}

void TSilage::HandleMouse(MouseKind kind, QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // A point outside the rhombus goes to the object below. When there is none, the event is
    // dropped.
    if (Shape() == display::stRhombus && !PointInRhombus(width(), height(), p.x(), p.y())) {
        // A corner of a rhombus's box belongs to whatever lies beneath it.
        if (TSilage* below = FindSilageBelow(false)) {
            const QPoint there = below->mapFromGlobal(mapToGlobal(p));
            // Rebuilt with the local position translated into the lower object's coordinates,
            // keeping the global position, buttons and modifiers.
            QMouseEvent moved(event->type(), QPointF(there), event->globalPosition(),
                              event->button(), event->buttons(), event->modifiers());
            // The lower object applies the same test, so a click can pass down through several
            // rhombuses.
            below->HandleMouse(kind, &moved);
        }
        return;
    }
    const TMouseEvent& handler = kind == MouseKind::Down   ? OnMouseDown
                                 : kind == MouseKind::Move ? OnMouseMove
                                                           : OnMouseUp;
    if (handler)
        handler(this, event->button(), event->modifiers(), p.x(), p.y());
    // After the handler has run, a right-button release also opens the popup menu at the global
    // cursor point.
    if (kind == MouseKind::Up && event->button() == Qt::RightButton && PopupMenu)
        PopupMenu->popup(event->globalPosition().toPoint());
}

void TSilage::mousePressEvent(QMouseEvent* event)
{
    HandleMouse(MouseKind::Down, event);
}

void TSilage::mouseMoveEvent(QMouseEvent* event)
{
    HandleMouse(MouseKind::Move, event);
}

void TSilage::mouseReleaseEvent(QMouseEvent* event)
{
    HandleMouse(MouseKind::Up, event);
}

void TSilage::mouseDoubleClickEvent(QMouseEvent*)
{
    // A double-click skips the rhombus test and is never passed to objects below.
    if (OnDblClick)
        OnDblClick(this);
}

} // namespace ws
