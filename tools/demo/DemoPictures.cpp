/*
 * Draws the demo's pictures with QPainter into QImages: the logo, each screen's map background,
 * the two rate arrows and the two connection icons. ObjectPixelBounds sizes an object from its map
 * units and form. BuildingBounds joins those sizes into the outline that DrawFramePicture paints,
 * and DemoMapLabels uses the same outline to place the building's name. The map backgrounds are
 * drawn without antialiasing so that their later run-length encoding stays compact.
 */
#include "tools/demo/DemoPictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace demo {

namespace {

const QString kFontFamily = QStringLiteral("DejaVu Sans");

// Sizes are set in pixels, so the text takes the same space in the image whatever the screen's
// resolution.
QFont Font(int pixelSize, bool bold)
{
    QFont font(kFontFamily);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// A silo of the logo: a cylinder with a cone roof, filled in bands of warm to cool.
void DrawLogoSilo(QPainter& p, int x, int bottom, int width, int height)
{
    // The horizontal gradient is light just left of the middle and darker at both edges, which
    // makes the rectangle look round.
    const QRect body(x, bottom - height, width, height);
    QLinearGradient shade(body.topLeft(), body.topRight());
    shade.setColorAt(0.0, QColor(150, 150, 150));
    shade.setColorAt(0.45, QColor(235, 235, 235));
    shade.setColorAt(1.0, QColor(120, 120, 120));
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(shade);
    p.drawRect(body);
    // The roof overhangs the body by 4 pixels on each side and rises a third of the width above
    // it.
    const QPolygon roof({QPoint(x - 4, body.top()), QPoint(x + width / 2, body.top() - width / 3),
                         QPoint(x + width + 4, body.top())});
    p.setBrush(QColor(170, 60, 40));
    p.drawPolygon(roof);
    // The suspension hanging in it with its sensors, coloured as the legend would.
    const int cx = x + width / 2;
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.drawLine(cx, body.top() + 6, cx, bottom - 8);
    const QColor sensors[] = {QColor(30, 90, 220),  QColor(30, 170, 200), QColor(40, 170, 60),
                              QColor(230, 200, 30), QColor(230, 120, 30), QColor(210, 40, 30)};
    const int n = 6;
    for (int i = 0; i < n; ++i) {
        // The sensors are spread evenly from 14 pixels above the bottom upwards. With height 190,
        // sensor 0 is at bottom - 14 and sensor 5 at bottom - 180, which is 10 pixels below the
        // body's top and so on the line that starts at top + 6.
        const int y = bottom - 14 - i * (height - 24) / (n - 1);
        p.setBrush(sensors[i]);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPoint(cx, y), 5, 5);
    }
}

} // namespace

QImage DrawLogo()
{
    QImage image(kLogoWidth, kLogoHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Flat colours: the logo is stored with a palette of 256 colours.
    p.fillRect(image.rect(), QColor(40, 80, 150));

    // Fields of grain in front of the elevator.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(214, 178, 82));
    p.drawRect(0, 360, kLogoWidth, kLogoHeight - 360);
    p.setPen(QPen(QColor(180, 140, 60), 2));
    // The slanted stripes start left of the image so that every part of the field's width is
    // crossed; each stripe climbs 160 pixels to the right from the bottom edge to the field's top
    // at 360.
    for (int x = -200; x < kLogoWidth; x += 36)
        p.drawLine(x, kLogoHeight, x + 160, 360);

    // Four silos, each 58 wide and 66 apart, leave 8-pixel gaps and span x 420..676, inside the
    // width of 707. Their bottom at 362 overlaps the field's top edge by 2 pixels.
    for (int i = 0; i < 4; ++i)
        DrawLogoSilo(p, 420 + i * 66, 362, 58, 190);

    p.setPen(Qt::white);
    p.setFont(Font(64, true));
    p.drawText(QRect(30, 60, 400, 90), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Зерноскоп"));
    p.setFont(Font(20, false));
    p.drawText(QRect(34, 150, 380, 70), Qt::AlignLeft | Qt::TextWordWrap,
               QStringLiteral("Контроль температуры зерна\nна элеваторе"));
    p.setPen(QColor(60, 40, 10));
    p.setFont(Font(16, false));
    p.drawText(QRect(30, 395, 600, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Демонстрационное предприятие"));
    p.end();
    return image;
}

QRect ObjectPixelBounds(const DemoObject& o)
{
    // Forms 3 and 4 get a smaller minimum size. Example: a bunker of 5 by 3 units becomes 90 by 54
    // pixels, and form 4 then swaps them into 54 wide and 90 high.
    const int least = (o.form == 3 || o.form == 4) ? 34 : 50;
    const int l = std::max(int(std::lround(o.sizeL * kMapScale)), least);
    const int w = std::max(int(std::lround(o.sizeW * kMapScale)), least);
    // Form 0 stands for the building's default outline, so the form is taken from
    // DemoBuildingForm.
    const int form = o.form == 0 ? DemoBuildingForm(o.build) : o.form;
    const int width = form == 4 ? w : l;
    const int height = form == 4 ? l : w;
    // The rectangle is centred on xc, yc; with an odd size, integer halving puts the extra pixel
    // to the right or below.
    return QRect(o.xc - width / 2, o.yc - height / 2, width, height);
}

QRect BuildingBounds(int frame, const QList<DemoObject>& objects)
{
    QRect building;
    for (const DemoObject& o : objects)
        if (o.frame == frame)
            building = building.united(ObjectPixelBounds(o));
    // A screen without objects keeps the empty rectangle, so callers can test isEmpty. Otherwise
    // the union grows by 26 pixels on each side. Example: building 1's silos span x 129..651, so
    // the outline spans 103..677.
    return building.isEmpty() ? building : building.adjusted(-26, -26, 26, 26);
}

QImage DrawFramePicture(int frame, const QList<DemoObject>& objects)
{
    QImage image(kMapWidth, kMapHeight, QImage::Format_RGB32);
    image.fill(QColor(226, 232, 214)); // the yard
    QPainter p(&image);                // no antialiasing: flat colours keep the bitmap's runs long

    // A road along the bottom and a railway siding along the top.
    p.fillRect(QRect(0, kRoadTop, kMapWidth, kRoadHeight), QColor(170, 170, 170));
    p.setPen(QPen(Qt::white, 2, Qt::DashLine));
    p.drawLine(0, kRoadTop + kRoadHeight / 2, kMapWidth, kRoadTop + kRoadHeight / 2);
    p.setPen(QPen(QColor(90, 70, 50), 2));
    p.setPen(QPen(QColor(120, 100, 80), 3));
    // Sleepers are drawn before the rails so that the two rails, at kRailTop and kRailTop + 10,
    // cross over them.
    for (int x = 6; x < kRailEnd; x += 14)
        p.drawLine(x, kRailTop - 4, x, kRailTop + 14);
    p.setPen(QPen(QColor(90, 70, 50), 2));
    for (int y : {kRailTop, kRailTop + 10})
        p.drawLine(0, y, kRailEnd, y);

    // The building around the screen's objects.
    const QRect building = BuildingBounds(frame, objects);
    if (!building.isEmpty()) {
        p.setPen(QPen(QColor(90, 90, 100), 3));
        p.setBrush(QColor(200, 204, 210));
        p.drawRoundedRect(building, 6, 6);
    }
    p.end();
    return image;
}

QImage DrawRatePictogram(bool rise)
{
    QImage image(kPictogramSize, kPictogramSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(rise ? QColor(220, 30, 30) : QColor(30, 80, 220));
    // The arrow's points are built from s = 17: the rise arrow has its tip at (8, 1), its head's
    // base at y 9 and a shaft between x 6 and 12. The fall arrow mirrors it with its head's base
    // at y 8.
    const int s = kPictogramSize - 1;
    const QPolygon arrow =
        rise ? QPolygon({QPoint(s / 2, 1), QPoint(s - 2, 9), QPoint(12, 9), QPoint(12, s - 1),
                         QPoint(6, s - 1), QPoint(6, 9), QPoint(2, 9)})
             : QPolygon({QPoint(s / 2, s - 1), QPoint(s - 2, 8), QPoint(12, 8), QPoint(12, 1),
                         QPoint(6, 1), QPoint(6, 8), QPoint(2, 8)});
    p.drawPolygon(arrow);
    p.end();
    return image;
}

QImage DrawConnectionIcon(bool alarm)
{
    // The alpha channel and transparent fill keep the corners outside the circle see-through in
    // the saved icon.
    QImage image(kIconSize, kIconSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 30, 30), 2));
    p.setBrush(alarm ? QColor(220, 30, 30) : QColor(30, 170, 60));
    p.drawEllipse(QRectF(2, 2, kIconSize - 4, kIconSize - 4));
    // Two plugs: joined when the link works, apart after a failure.
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    // Each plug moves 5 pixels away from the centre on alarm: the plugs stand at x 11..15 and
    // 17..21 normally, and at 6..10 and 22..26 after a failure.
    const int gap = alarm ? 5 : 0;
    p.drawLine(7, 16, 14 - gap, 16);
    p.drawLine(18 + gap, 16, 25, 16);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(11 - gap, 11, 4, 10));
    p.drawRect(QRectF(17 + gap, 11, 4, 10));
    p.end();
    return image;
}

} // namespace demo
