// The program's window messages reach the poll core with no form in between: a data-ready
// message posted to the workstation's title takes the reading from zuk_data.dat into the
// buses, and only while the core polls; a close message only closes.

#include "workstation/poll/ProgramMessages.h"

#include "platform/WindowPresence.h"
#include "support/EventWait.h"
#include "workstation/poll/PollCore.h"
#include "workstation/support/PollFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace ws;
using namespace wstest;

namespace {

const QString kMessagesTitle = QStringLiteral("Зерноскоп");

// One object (slot 0) with suspension 12 of 4 sensors on controller 5, a core over it, and
// the title the messages are posted to. The data file reads 20 degrees until a test writes
// the reading the message is to bring.
class ProgramMessagesTest : public ::testing::Test
{
protected:
    ProgramMessagesTest() : scene({ObjectSpec(0, {4}, 12)})
    {
        const QString runtime = runtimeDir.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        platform::WindowPresence::SetRuntimeFolder(runtime);
        presence = std::make_unique<platform::WindowPresence>(kMessagesTitle);
        data.header[5] = 0;
        WriteReading(scene, 20.0);
        core = std::make_unique<PollCore>(scene.Model(), nullptr, BusSettings{});
        core->Start(scene.Folder(), scene.Folder());
        RouteProgramMessages(*presence, &context,
                             {[this] { return shownCore; }, [this] { ++closes; }});
    }
    ~ProgramMessagesTest() override
    {
        core.reset();
        presence.reset();
        platform::WindowPresence::SetRuntimeFolder(QString());
    }

    void WriteReading(const PlantScene& plant, double degrees)
    {
        data.Reading(12, 5, 4, degrees);
        data.Write(plant.DataFilePath());
    }

    QTemporaryDir runtimeDir;
    PlantScene scene;
    DataFileScene data;
    std::unique_ptr<platform::WindowPresence> presence;
    std::unique_ptr<PollCore> core;
    PollCore* shownCore = nullptr; // what the program's form holds at the moment
    int closes = 0;
    QObject context;
};

TEST_F(ProgramMessagesTest, ADataReadyMessagePostedToTheTitleTakesTheReading)
{
    ASSERT_TRUE(presence->isListening());
    shownCore = core.get();
    core->StartPolling();
    core->DataBusTimer().stop(); // only the messages poll here
    ASSERT_DOUBLE_EQ(core->Buses.SilageMaxima[0], 20.0);
    WriteReading(scene, 21.5);
    const uint32_t before = core->DataBus1Updates();

    platform::PostWindowMessage(kMessagesTitle, platform::WM_ZUKDATA);
    ASSERT_TRUE(testing_support::WaitUntil([&] { return core->DataBus1Updates() > before; }));
    EXPECT_EQ(core->DataBus1Updates(), before + 1);
    EXPECT_DOUBLE_EQ(core->Buses.SilageMaxima[0], 21.5);
    EXPECT_EQ(closes, 0);
}

TEST_F(ProgramMessagesTest, TheMessageIsDroppedWhileTheCoreDoesNotPoll)
{
    enum class Stage
    {
        NoCore,      // the plant is being loaded
        BeforeLogIn, // the core exists, polling has not begun
        Polling,     // between the first log-in and the stop
        Stopped      // the program is ending
    };
    const struct
    {
        const char* name;
        Stage stage;
        uint32_t polls;
    } cases[] = {{"no core yet", Stage::NoCore, 0},
                 {"before the first log-in", Stage::BeforeLogIn, 0},
                 {"polling", Stage::Polling, 1},
                 {"after the stop", Stage::Stopped, 0}};
    for (const auto& c : cases) {
        PlantScene plant({ObjectSpec(0, {4}, 12)});
        PollCore fresh(plant.Model(), nullptr, BusSettings{});
        fresh.Start(plant.Folder(), plant.Folder());
        WriteReading(plant, 20.0);
        shownCore = c.stage == Stage::NoCore ? nullptr : &fresh;
        if (c.stage == Stage::Polling || c.stage == Stage::Stopped)
            fresh.StartPolling();
        fresh.DataBusTimer().stop(); // only the messages poll here
        if (c.stage == Stage::Stopped)
            fresh.Stop(plant.Folder());
        WriteReading(plant, 21.5);
        const uint32_t before = fresh.DataBus1Updates();

        // Delivered and handled before the call returns (a title of this very thread).
        ASSERT_TRUE(platform::SendWindowMessage(kMessagesTitle, platform::WM_ZUKDATA)) << c.name;
        EXPECT_EQ(fresh.DataBus1Updates() - before, c.polls) << c.name;
        EXPECT_EQ(fresh.Buses.SilageMaxima[0] == 21.5, c.polls == 1) << c.name;
        shownCore = nullptr;
    }
    EXPECT_EQ(closes, 0);
}

TEST_F(ProgramMessagesTest, ACloseMessageClosesAndPollsNothing)
{
    shownCore = core.get();
    core->StartPolling();
    core->DataBusTimer().stop(); // only the messages poll here
    const uint32_t before = core->DataBus1Updates();
    ASSERT_TRUE(platform::SendWindowMessage(kMessagesTitle, platform::WM_CLOSE));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(core->DataBus1Updates(), before);
}

} // namespace
