// What an exchange costs the link program's form on the screen: a device's new state
// paints the row of device boxes, not the whole form with every read-out on it.
#include "TwoDeviceForm.h"
#include "components/display/LEDDisplay.h"
#include "link/ui/DeviceRow.h"
#include "link/ui/ZUKInterfaceForm.h"
#include "support/EventWait.h"
#include "support/PaintCounter.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace zuk;
using testing_support::PaintCounter;
using testing_support::WaitUntil;

namespace {

void RunEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(ZUKFormPaints, ADeviceStateRepaintsOnlyTheRowOfDevices)
{
    QTemporaryDir dir;
    std::unique_ptr<TZUKInterfaceForm> form = linktest::MakeTwoDeviceForm(dir);
    PaintCounter formPaints;
    form->installEventFilter(&formPaints);
    form->show();
    // The first cycle (on the simulator) runs at the first show; the next is far off.
    ASSERT_TRUE(WaitUntil([&] { return formPaints.paints > 0 && !form->poll().polling(); }));
    RunEvents(100);

    std::vector<std::unique_ptr<PaintCounter>> readOuts;
    for (int k = 1; k <= 5; ++k) {
        auto* led = form->findChild<display::TLEDDisplay*>(QStringLiteral("LEDDisplay%1").arg(k));
        ASSERT_NE(led, nullptr) << k;
        readOuts.push_back(std::make_unique<PaintCounter>());
        led->installEventFilter(readOuts.back().get());
    }
    // A device that stops answering: its box turns red, nothing else is painted.
    formPaints.paints = 0;
    form->context().devices.devices[0].state = StateNoAnswer;
    for (int k = 0; k < 10; ++k)
        form->PaintDevices();
    ASSERT_TRUE(WaitUntil([&] { return formPaints.paints > 0; }));
    RunEvents(50);
    EXPECT_EQ(formPaints.paints, 1);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(readOuts[k]->paints, 0) << "LEDDisplay" << k + 1;
    const QImage shown = form->grab().toImage();
    const QRect box =
        DeviceRowRect(1, form->findChild<QWidget*>(QStringLiteral("Label3"))->geometry());
    EXPECT_EQ(shown.pixelColor(box.bottomRight() - QPoint(3, 3)), QColor(255, 0, 0));
}

TEST(ZUKFormPaints, AnExchangeThatChangesNoDevicePaintsNothing)
{
    QTemporaryDir dir;
    std::unique_ptr<TZUKInterfaceForm> form = linktest::MakeTwoDeviceForm(dir);
    PaintCounter formPaints;
    form->installEventFilter(&formPaints);
    form->show();
    ASSERT_TRUE(WaitUntil([&] { return formPaints.paints > 0 && !form->poll().polling(); }));
    RunEvents(100);
    form->PaintDevices(); // what the first cycle left is on the screen
    RunEvents(100);

    formPaints.paints = 0;
    for (int k = 0; k < 10; ++k)
        form->PaintDevices();
    RunEvents(100);
    EXPECT_EQ(formPaints.paints, 0);
}

} // namespace
