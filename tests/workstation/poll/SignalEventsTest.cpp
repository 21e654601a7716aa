// Every signal that raises the alarm counter has its event in the events log by the time
// the counter rises. Raising a signal lets pending messages run, so a dialog the
// dispatcher opens in that moment (a sensor panel, the print preview) runs inside the
// poll: an event written only after the signal would stay out of the log until that
// dialog closes, and be lost if the program ended meanwhile.

#include "workstation/support/LayoutPollRig.h"

#include <QDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace ws;
using namespace wstest;

namespace {

int AlarmEvents(const std::vector<EventRow>& rows)
{
    return int(std::count_if(rows.begin(), rows.end(),
                             [](const EventRow& r) { return r.tag == "A" || r.tag == "T"; }));
}

TEST(SignalEvents, EachSignalFindsItsEventAlreadyInTheLog)
{
    struct Case
    {
        const char* name;
        std::function<void(LayoutDataFile&)> change;
    };
    const Case cases[] = {
        {"link lost", [](LayoutDataFile& f) { f.SetHeaderWord(5, -1); }},
        {"controller fault", [](LayoutDataFile& f) { f.SetHeaderWord(5, 0x0010); }},
        {"suspension contact lost", [](LayoutDataFile& f) { f.SetState(12, 0x0200); }},
        {"sensor open",
         [](LayoutDataFile& f) {
             f.SetState(12, 0x0008);
             f.SetSensor(12, 2, 20, 128, 8);
         }},
        {"above TMAX",
         [](LayoutDataFile& f) {
             for (int j = 0; j < 4; ++j)
                 f.SetSensor(12, j, 40, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutPollRig rig{{ObjectSpec(0, {4}, 12)}};
        rig.file.SetHeaderWord(5, 0);
        rig.file.SetSuspension(12, 5, 4, 45000.0);
        for (int j = 0; j < 4; ++j)
            rig.file.SetSensor(12, j, 20, 128);
        // At each signal: the counter as raised, and the alarm events the log holds then.
        std::vector<std::pair<int, int>> seen;
        rig.Start([&](PollCore& core) {
            core.Alarms.ProcessPendingMessages = [&] {
                const QString log = QDir(rig.scene.Folder()).filePath("EventLog.rbf");
                seen.emplace_back(core.Alarms.View().Counter, AlarmEvents(ReadEventRows(log)));
            };
        });
        ASSERT_TRUE(seen.empty()) << "a healthy start signals nothing";
        c.change(rig.file);
        rig.Tick();
        ASSERT_FALSE(seen.empty());
        for (const auto& [counter, events] : seen)
            EXPECT_GE(events, counter) << "a signal counted before its event was written";
    }
}

} // namespace
