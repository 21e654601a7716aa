// The number tag a map object paints over its picture follows the object's number.

#include "workstation/model/PlantModel.h"
#include "workstation/ui/Silage.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

using namespace ws;

namespace {

// Builds an object 6 units square at scale 18 (108 pixels) around (100, 100) and shows it at once;
// only its number differs between calls.
TSilage* Object(QWidget& map, PlantModel& model, const QString& number)
{
    TSilageDeclare d;
    d.ID = 0;
    d.NO = number;
    d.GROUP = "Силос";
    d.BUILD = 1;
    d.TSBCOUNT = 1;
    d.SIZEL = 6;
    d.SIZEW = 6;
    d.MapScale = 18.0;
    d.XC = 100;
    d.YC = 100;
    auto* silage = new TSilage(&map, model, d);
    silage->show();
    return silage;
}

// Renders the widget and its children onto a white image of the same size, so two objects compare
// pixel for pixel without the map behind them.
QImage Painted(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST(SilageTag, ANewNumberIsPaintedAsAnObjectMadeWithItWould)
{
    QWidget map;
    map.resize(200, 200);
    PlantModel model;
    TSilage* renamed = Object(map, model, QStringLiteral("7"));
    map.show();
    const QImage shortNumber = Painted(*renamed);
    // Renaming must repaint the tag at the new number's width, so this picture must differ from
    // the one with the short number.
    renamed->SetNumber(QStringLiteral("1207"));
    const QImage longNumber = Painted(*renamed);
    EXPECT_NE(longNumber, shortNumber);

    QWidget otherMap;
    otherMap.resize(200, 200);
    PlantModel otherModel;
    // A separate map and model keep the new object from sharing slot 0 with the renamed one.
    TSilage* made = Object(otherMap, otherModel, QStringLiteral("1207"));
    otherMap.show();
    EXPECT_EQ(longNumber, Painted(*made));
}

} // namespace
