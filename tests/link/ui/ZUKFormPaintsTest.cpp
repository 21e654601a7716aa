// What an exchange costs the link program's form on the screen: a device's new state
// paints the row of device boxes, not the whole form with every read-out on it; while a
// cycle runs, the form paints at a steady pace, and the cycle's last values are painted.
// Paints are counted between two points the test sets, with every event pending at each
// delivered first, so a count never depends on how fast the machine runs the test.
#include "TwoDeviceForm.h"
#include "components/display/LEDDisplay.h"
#include "link/ui/DeviceRow.h"
#include "link/ui/ZUKInterfaceForm.h"
#include "support/EventWait.h"
#include "support/PaintCounter.h"
#include "support/SteadyTextCursor.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QEvent>
#include <functional>
#include <memory>
#include <vector>

using namespace zuk;
using testing_support::DeliverPendingEvents;
using testing_support::PaintCounter;
using testing_support::WaitUntil;

namespace {

// What a widget showed each time it was painted.
template <typename Shown> class PaintRecorder : public QObject
{
public:
    explicit PaintRecorder(std::function<Shown()> shown) : shown_(std::move(shown)) {}
    std::vector<Shown> painted;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted.push_back(shown_());
        return false;
    }

private:
    std::function<Shown()> shown_;
};

// The form on the screen, its first cycle (on the simulator, run at the first show) over
// and painted; the next is far off. Nothing else paints the form meanwhile: the clock's
// read-out paints only itself, and the focused field's cursor does not blink.
class ZUKFormPaints : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = linktest::MakeTwoDeviceForm(dir);
        form->installEventFilter(&formPaints);
        form->show();
        ASSERT_TRUE(WaitUntil([&] { return formPaints.paints > 0 && !form->poll().polling(); }));
        DeliverPendingEvents();
    }

    testing_support::SteadyTextCursor steadyCursor;
    QTemporaryDir dir;
    linktest::PrivateLinkPlace place{dir};
    std::unique_ptr<TZUKInterfaceForm> form;
    PaintCounter formPaints;
};

TEST_F(ZUKFormPaints, ADeviceStateRepaintsOnlyTheRowOfDevices)
{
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
    DeliverPendingEvents(); // a second paint, if one were asked for
    EXPECT_EQ(formPaints.paints, 1);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(readOuts[k]->paints, 0) << "LEDDisplay" << k + 1;
    const QImage shown = form->grab().toImage();
    const QRect box =
        DeviceRowRect(1, form->findChild<QWidget*>(QStringLiteral("Label3"))->geometry());
    EXPECT_EQ(shown.pixelColor(box.bottomRight() - QPoint(3, 3)), QColor(255, 0, 0));
}

TEST_F(ZUKFormPaints, AnExchangeThatChangesNoDevicePaintsNothing)
{
    form->PaintDevices(); // what the first cycle left is on the screen
    DeliverPendingEvents();

    formPaints.paints = 0;
    for (int k = 0; k < 10; ++k)
        form->PaintDevices();
    DeliverPendingEvents();
    EXPECT_EQ(formPaints.paints, 0);
}

TEST_F(ZUKFormPaints, TheSameAddressAndCountsAgainPaintNothingAndTheNewestAreShown)
{
    auto* address = form->findChild<QLineEdit*>(QStringLiteral("DeviceAddr"));
    auto* panel = form->findChild<QWidget*>(QStringLiteral("StatisticPanel"));
    ASSERT_NE(address, nullptr);
    ASSERT_NE(panel, nullptr);
    const QList<QLabel*> counts = panel->findChildren<QLabel*>();
    ASSERT_EQ(counts.size(), 4);
    PaintCounter addressPaints;
    PaintCounter countPaints;
    address->installEventFilter(&addressPaints);
    for (QLabel* label : counts)
        label->installEventFilter(&countPaints);

    // Every exchange with one controller tells the same address and counts again.
    form->ShowDeviceAddress(17, 0);
    form->ShowCounters({3, 0, 1, 0});
    DeliverPendingEvents();
    addressPaints.paints = 0;
    countPaints.paints = 0;
    for (int k = 0; k < 10; ++k) {
        form->ShowDeviceAddress(17, 0);
        form->ShowCounters({3, 0, 1, 0});
        DeliverPendingEvents();
    }
    EXPECT_EQ(addressPaints.paints, 0);
    EXPECT_EQ(countPaints.paints, 0);

    // A new address and a new count are shown, the others stay.
    form->ShowDeviceAddress(18, 1);
    form->ShowCounters({3, 2, 1, 0});
    EXPECT_EQ(address->text(), QStringLiteral("18"));
    QStringList texts;
    for (QLabel* label : counts)
        texts << label->text();
    EXPECT_EQ(texts, QStringList({QStringLiteral("CRC: 3"), QStringLiteral("№№ устройств: 2"),
                                  QStringLiteral("Команд: 1"), QStringLiteral("Длины прима: 0")}));
}

TEST_F(ZUKFormPaints, TheProgressBarPaintsWithTheFormsNextPaintNotAtOnce)
{
    auto* progress = form->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    ASSERT_NE(progress, nullptr);
    ASSERT_EQ(progress->maximum(), 2);
    PaintCounter progressPaints;
    progress->installEventFilter(&progressPaints);

    for (const int device : {0, 1}) {
        SCOPED_TRACE(device);
        progressPaints.paints = 0;
        form->ShowDeviceAddress(device == 0 ? 3 : 9, device);
        EXPECT_EQ(progressPaints.paints, 0); // nothing painted inside the exchange
        EXPECT_EQ(progress->value(), device + 1);
        ASSERT_TRUE(WaitUntil([&] { return progressPaints.paints > 0; }));
        DeliverPendingEvents();
        EXPECT_EQ(progressPaints.paints, 1);
    }
}

TEST_F(ZUKFormPaints, WhileACycleRunsNewValuesPaintAtAPaceAndTheLastOnesArePainted)
{
    auto* led = form->findChild<display::TLEDDisplay*>(QStringLiteral("LEDDisplay1"));
    auto* title = form->findChild<QLabel*>(QStringLiteral("LevelsTitle"));
    auto* progress = form->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    ASSERT_NE(led, nullptr);
    ASSERT_NE(title, nullptr);
    ASSERT_NE(progress, nullptr);
    PaintRecorder<double> ledPaints([led] { return led->Value(); });
    PaintRecorder<QString> titlePaints([title] { return title->text(); });
    PaintRecorder<int> progressPaints([progress] { return progress->value(); });
    led->installEventFilter(&ledPaints);
    title->installEventFilter(&titlePaints);
    progress->installEventFilter(&progressPaints);

    // A pace far longer than the test: nothing painted within the cycle depends on how
    // fast this machine runs it.
    form->SetPollPaintInterval(3600 * 1000);
    ASSERT_EQ(progress->value(), 2);
    form->CycleStarted();
    const std::vector<double> values{12.5, 13.25, 14.0, 15.75, 16.5, 17.25};
    for (size_t k = 0; k < values.size(); ++k) {
        // What each exchange tells the form, with the event loop turning between them as
        // it does while the exchange waits for its answer.
        // The first cycle ended at the second controller: the last values here are the
        // first one's, so each widget has something new to paint.
        form->ShowDeviceAddress(k % 2 == 0 ? 9 : 3, int(k % 2 == 0));
        form->ShowLevelsSource(k % 2 == 0 ? 9 : 3, int(k) + 1, int(k) + 1);
        form->ShowLevels(1, {values[k], 1.0, 2.0, 3.0, 4.0}, {true, true, true, true, true});
        DeliverPendingEvents();
    }
    // One paint at most shows them (the first, when the form last painted long ago).
    EXPECT_LE(ledPaints.painted.size(), 1u);
    EXPECT_LE(titlePaints.painted.size(), 1u);
    EXPECT_LE(progressPaints.painted.size(), 1u);

    // The cycle ends: its last values are painted.
    const size_t before = ledPaints.painted.size();
    form->CycleFinished();
    ASSERT_TRUE(WaitUntil([&] { return ledPaints.painted.size() > before; }));
    DeliverPendingEvents();
    EXPECT_EQ(ledPaints.painted.size(), before + 1);
    EXPECT_EQ(ledPaints.painted.back(), values.back());
    ASSERT_FALSE(titlePaints.painted.empty());
    EXPECT_EQ(titlePaints.painted.back(), QStringLiteral("Уровни подвески №6 (ЗУК 3, канал 6)"));
    ASSERT_FALSE(progressPaints.painted.empty());
    EXPECT_EQ(progressPaints.painted.back(), 1);
    // And the widgets hold them.
    EXPECT_EQ(led->Value(), values.back());
    EXPECT_EQ(title->text(), titlePaints.painted.back());
    EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("DeviceAddr"))->text(),
              QStringLiteral("3"));
}

} // namespace
