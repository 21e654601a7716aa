#pragma once
// The demo elevator: its controllers, map screens, storage objects and suspensions, as
// plain data. The writers (DemoPlantFiles.h) turn it into the plant's files.
//
// Every controller is an old-frame one while the link program's simulator runs, and the
// simulator reports on channel k (0..11) of the controller at bus address a the
// suspension number ((a * 12 + k - 12) & 0xFF) + BaseTSBNo. The demo numbers its
// suspensions so that each of them is one the simulator reports.

#include <QList>
#include <QString>

namespace demo {

struct DemoDevice
{
    int address = 0;    // bus address 1..247
    int baseNumber = 1; // BaseTSBNo
    QString standsFor;  // the real controller it stands for, for the settings' comment
};

struct DemoFrame
{
    QString caption; // the tab's caption
    QString title;   // the building's title in the printed report
};

struct DemoObject
{
    int id = 0;     // object slot
    QString number; // as shown on the map
    QString group;  // "Силос", "Датчик ТОС", ...
    QString culture;
    QString grainClass;
    QString label;
    int build = 0;
    int frame = 0; // -1: on every screen
    int form = 0;  // 0: the building's default outline
    int capacity = 0;
    int levelCount = 0; // sensors per suspension
    int tmin = 0;
    int tmax = 0;
    double tdec = 0;
    double tinc = 0;
    int xc = 0; // centre, map pixels
    int yc = 0;
    int sizeL = 0; // map units
    int sizeW = 0;
    QList<int> suspensions; // suspension numbers, in the object's order
};

// The number the simulator reports on channel k (0-based) of the device.
int SimulatedSuspensionNumber(const DemoDevice& device, int channel);
// All numbers the simulator reports for the devices, in poll order.
QList<int> SimulatedSuspensionNumbers(const QList<DemoDevice>& devices);

constexpr int kChannelsPerDevice = 12;
constexpr double kMapScale = 18.0; // pixels per map unit on every screen
constexpr int kMapWidth = 780;     // size of the screens' background pictures
constexpr int kMapHeight = 560;

QList<DemoDevice> DemoDevices();
QList<DemoFrame> DemoFrames();
// Objects by ascending slot; suspension numbers handed out in this order.
QList<DemoObject> DemoObjects();
// The default outline form of building n (1-based): SilagesForm n.
int DemoBuildingForm(int build);

} // namespace demo
