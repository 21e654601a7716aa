#include "tools/demo/DemoPlant.h"

namespace demo {

int SimulatedSuspensionNumber(const DemoDevice& device, int channel)
{
    return ((device.address * 12 + channel - 12) & 0xFF) + device.baseNumber;
}

QList<int> SimulatedSuspensionNumbers(const QList<DemoDevice>& devices)
{
    QList<int> numbers;
    for (const DemoDevice& d : devices)
        for (int k = 0; k < kChannelsPerDevice; ++k)
            numbers.append(SimulatedSuspensionNumber(d, k));
    return numbers;
}

QList<DemoDevice> DemoDevices()
{
    // Controllers of four models, as a real elevator of this size might have them; the
    // simulator answers every one of them as the old-frame controller.
    return {
        {1, 1, QStringLiteral("ЗУК-Д (старый кадр), силкорпус №1")},
        {2, 1, QStringLiteral("ЗУК-А5, силкорпус №1")},
        {3, 1, QStringLiteral("ЗУК-Н1, силкорпус №2")},
        {4, 1, QStringLiteral("термопарный ЗУК-Е5, силкорпус №2, склад №3, наружный воздух")},
    };
}

QList<DemoFrame> DemoFrames()
{
    return {
        {QStringLiteral("Силкорпус №1"), QStringLiteral("Силкорпус №1")},
        {QStringLiteral("Силкорпус №2"), QStringLiteral("Силкорпус №2")},
        {QStringLiteral("Склад №3"), QStringLiteral("Склад напольного хранения №3")},
    };
}

int DemoBuildingForm(int build)
{
    switch (build) {
    case 1:
        return 2; // round silos
    case 2:
        return 1; // square silos
    default:
        return 1;
    }
}

namespace {

const QString kSilo = QStringLiteral("Силос");

DemoObject Silo(int id, const QString& number, int build, int frame, int xc, int yc)
{
    DemoObject o;
    o.id = id;
    o.number = number;
    o.group = kSilo;
    o.build = build;
    o.frame = frame;
    o.xc = xc;
    o.yc = yc;
    o.tmin = 0;
    o.tmax = 40;
    o.tinc = 0.5;
    o.tdec = 0;
    return o;
}

void Stock(DemoObject& o, const QString& culture, const QString& grainClass)
{
    o.culture = culture;
    o.grainClass = grainClass;
}

// Building 1: twelve round silos in two rows, two suspensions of 8 sensors each.
void AddBuilding1(QList<DemoObject>& objects)
{
    const QString cultures[] = {QStringLiteral("Пшеница"), QStringLiteral("Ячмень"),
                                QStringLiteral("Кукуруза")};
    for (int i = 0; i < 12; ++i) {
        DemoObject o =
            Silo(i, QString::number(101 + i), 1, 0, 165 + 90 * (i % 6), 220 + 100 * (i / 6));
        o.sizeL = o.sizeW = 4;
        o.capacity = 1500;
        o.levelCount = 8;
        if (i != 11)
            Stock(o, cultures[i % 3], i % 3 == 0 ? QStringLiteral("3") : QString());
        o.suspensions = {0, 0}; // numbered by DemoObjects
        objects.append(o);
    }
}

// Building 2: a block of twelve square silos, 3 rows of 4, and the six star bins between
// them; one suspension each.
void AddBuilding2(QList<DemoObject>& objects)
{
    for (int i = 0; i < 12; ++i) {
        DemoObject o =
            Silo(12 + i, QString::number(201 + i), 2, 1, 270 + 80 * (i % 4), 180 + 80 * (i / 4));
        o.sizeL = o.sizeW = 4;
        o.capacity = 800;
        o.levelCount = 10;
        Stock(o, i < 6 ? QStringLiteral("Подсолнечник") : QStringLiteral("Рожь"), {});
        o.suspensions = {0};
        objects.append(o);
    }
    for (int i = 0; i < 6; ++i) {
        DemoObject o =
            Silo(24 + i, QString::number(213 + i), 2, 1, 310 + 80 * (i % 3), 220 + 80 * (i / 3));
        o.form = 5; // rhombus, drawn over the square silos
        o.sizeL = o.sizeW = 3;
        o.capacity = 200;
        o.levelCount = 6;
        Stock(o, QStringLiteral("Горох"), {});
        o.suspensions = {0};
        objects.append(o);
    }
}

// Building 3: a floor warehouse with three suspensions and two bunkers beside it.
void AddBuilding3(QList<DemoObject>& objects)
{
    DemoObject warehouse = Silo(30, QStringLiteral("301"), 3, 2, 260, 240);
    warehouse.label = QStringLiteral("Напольный склад");
    warehouse.form = 1;
    warehouse.sizeL = 16;
    warehouse.sizeW = 6;
    warehouse.capacity = 5000;
    warehouse.levelCount = 4;
    Stock(warehouse, QStringLiteral("Пшеница"), QStringLiteral("4"));
    warehouse.suspensions = {0, 0, 0};
    objects.append(warehouse);
    for (int i = 0; i < 2; ++i) {
        DemoObject o = Silo(31 + i, QStringLiteral("Б-%1").arg(i + 1), 3, 2, 530 + 80 * i, 240);
        o.label = QStringLiteral("Бункер");
        o.form = 4;
        o.sizeL = 5;
        o.sizeW = 3;
        o.capacity = 100;
        o.levelCount = 5;
        Stock(o, QStringLiteral("Ячмень"), {});
        o.suspensions = {0};
        objects.append(o);
    }
}

// The ambient-air sensor, shown on every screen: one suspension with one sensor.
DemoObject AmbientSensor()
{
    DemoObject o;
    o.id = 33;
    o.number = QStringLiteral("Д-ОС");
    o.group = QStringLiteral("Датчик ТОС");
    o.label = QStringLiteral("Наружный воздух");
    o.frame = -1;
    o.form = 2;
    // On every screen, so in pixels (no screen's scale): tall enough that its read-out
    // (80 x 32 about the centre) leaves its number free above it.
    o.sizeL = o.sizeW = 84;
    o.levelCount = 1;
    o.tmin = -40;
    o.tmax = 45;
    o.xc = 720;
    o.yc = 52;
    o.suspensions = {0};
    return o;
}

} // namespace

QList<DemoObject> DemoObjects()
{
    QList<DemoObject> objects;
    AddBuilding1(objects);
    AddBuilding2(objects);
    AddBuilding3(objects);
    objects.append(AmbientSensor());

    // Suspension numbers in object order: the simulator's numbers of the devices.
    const QList<int> numbers = SimulatedSuspensionNumbers(DemoDevices());
    int next = 0;
    for (DemoObject& o : objects)
        for (int& n : o.suspensions)
            n = numbers.value(next++, -1);
    return objects;
}

} // namespace demo
