// The objects' painting order on the map: an object with an outline form of its own lies
// over the default-outline objects, whatever their slots, and takes the click there.

#include "workstation/ui/MapStacking.h"

#include "workstation/model/PlantModel.h"
#include "workstation/ui/Silage.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace ws;

namespace {

TSilage* Object(QWidget& map, PlantModel& model, int slot, int form)
{
    TSilageDeclare d;
    d.ID = slot;
    d.NO = QString::number(slot + 1);
    d.GROUP = "Силос";
    d.FORM = int16_t(form);
    d.BUILD = 1;
    d.TSBCOUNT = 1;
    d.SIZEL = 6;
    d.SIZEW = 6;
    d.MapScale = 18.0;
    d.XC = 200;
    d.YC = 150;
    auto* silage = new TSilage(&map, model, d);
    silage->show(); // as the map frame shows its objects
    return silage;
}

TEST(MapStacking, OwnOutlinesLieOverDefaultOnesWhateverTheirSlots)
{
    QWidget map;
    map.resize(400, 300);
    PlantModel model;
    // Made in slot order, as the plant is loaded: slot 0 has a form of its own, slots 1
    // and 2 the default outline, all at the same place.
    TSilage* own = Object(map, model, 0, 2);
    Object(map, model, 1, 0);
    TSilage* lastDefault = Object(map, model, 2, 0);
    map.show();
    const QPoint centre = own->geometry().center();
    ASSERT_EQ(lastDefault->geometry().center(), centre);
    ASSERT_EQ(map.childAt(centre), lastDefault) << "creation order before the stacking";

    StackMapObjects(model);
    EXPECT_EQ(map.childAt(centre), own);
    const QObjectList order = map.children();
    EXPECT_EQ(order.indexOf(own), order.size() - 1);
    EXPECT_LT(order.indexOf(map.children()[0]), order.indexOf(lastDefault));
}

} // namespace
