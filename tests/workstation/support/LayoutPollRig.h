#pragma once
// The poll path over a plant in a temporary folder, fed with a zuk_data.dat composed from
// its layout (LayoutDataFile), on the test's own clock: the core starts, is logged in
// and ticks every 15 s of that clock.

#include "platform/DateTime.h"
#include "workstation/poll/EventLog.h"
#include "workstation/poll/PollCore.h"
#include "workstation/support/EventRows.h"
#include "workstation/support/LayoutDataFile.h"
#include "workstation/support/PollFixtures.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace wstest {

class LayoutPollRig
{
public:
    explicit LayoutPollRig(const std::vector<ObjectSpec>& objects);
    ~LayoutPollRig();
    LayoutPollRig(const LayoutPollRig&) = delete;
    LayoutPollRig& operator=(const LayoutPollRig&) = delete;

    // Makes the core (`prepare` may fill its hooks before it starts), writes the file and
    // runs the first log-in.
    void Start(const std::function<void(ws::PollCore&)>& prepare = {});
    // Writes the file as it stands and runs one tick 15 s later.
    void Tick();
    // Writes the file as it stands, with the modification time fileModified when set.
    void WriteFile();
    // The events log's rows written since the last call.
    std::vector<EventRow> NewEvents();

    PlantScene scene;
    platform::ManualClock clock;
    ws::BusSettings settings;
    LayoutDataFile file;
    // The date-time the file is stamped with when written (by default the system's).
    std::optional<double> fileModified;
    std::unique_ptr<ws::EventLog> log;
    std::unique_ptr<ws::PollCore> core;

private:
    size_t seen_ = 0;
};

} // namespace wstest
