/*
 * Drives a PollCore over a scene folder on a fake clock installed as the platform default; Start
 * lets the caller replace Link hooks before the core starts, writes the data file before link
 * start-up and polling, then stops the timer so only Tick advances time, rewriting the file,
 * moving the clock 15 s and firing the handler.
 */
#include "workstation/support/LayoutPollRig.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace wstest {

LayoutPollRig::LayoutPollRig(const std::vector<ObjectSpec>& objects)
    : scene(objects), clock(platform::EncodeDate(2024, 2, 1) + platform::EncodeTime(9, 0, 0, 0))
{
    platform::SetDefaultClock(&clock);
}

LayoutPollRig::~LayoutPollRig()
{
    // The core goes first, since it was given log's pointer.
    core.reset();
    log.reset();
    platform::SetDefaultClock(nullptr);
}

void LayoutPollRig::Start(const std::function<void(ws::PollCore&)>& prepare)
{
    log = std::make_unique<ws::EventLog>();
    log->Open(scene.Folder());
    core = std::make_unique<ws::PollCore>(scene.Model(), log.get(), settings);
    if (prepare)
        prepare(*core);
    core->Start(scene.Folder(), scene.Folder());
    WriteFile();
    core->Link.StartUp();
    core->StartPolling();
    core->DataBusTimer().stop(); // the rig ticks, on its own clock
}

void LayoutPollRig::WriteFile()
{
    ASSERT_TRUE(file.Write(scene.DataFilePath()));
    // Without fileModified the file keeps the time the filesystem gave the write.
    if (!fileModified)
        return;
    QFile written(scene.DataFilePath());
    ASSERT_TRUE(written.open(QIODevice::ReadWrite));
    ASSERT_TRUE(written.setFileTime(platform::ToQDateTime(*fileModified),
                                    QFileDevice::FileModificationTime));
}

void LayoutPollRig::Tick()
{
    WriteFile();
    clock.advanceMs(15000);
    core->DataBusTimerTimer();
}

std::vector<EventRow> LayoutPollRig::NewEvents()
{
    std::vector<EventRow> all = ReadEventRows(QDir(scene.Folder()).filePath("EventLog.rbf"));
    // min guards against a file with fewer rows than already seen.
    std::vector<EventRow> fresh(all.begin() + std::min(seen_, all.size()), all.end());
    seen_ = all.size();
    return fresh;
}

} // namespace wstest
