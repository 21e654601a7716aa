// Named pipes in the place of the data file and of the report bases: the poll and the
// start go on at once instead of waiting for a writer that never comes. Each call has a
// ceiling of its own, so a regression fails the test rather than stopping the run.

#include "support/NamedPipe.h"

#include "workstation/poll/PollCore.h"
#include "workstation/poll/SharedDataFile.h"
#include "workstation/support/PollFixtures.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace ws;
using namespace wstest;

namespace {

TEST(PipedDataFiles, APipeInTheDataFilesPlaceReadsAsNoFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("zuk_data.dat");
    ASSERT_TRUE(testsupport::MakeNamedPipe(path));
    SharedDataFileReader reader;
    bool read = true;
    EXPECT_TRUE(testsupport::ReturnsWithin(path, [&] { read = reader.Read(path); }));
    EXPECT_FALSE(read);
    EXPECT_EQ(reader.RecordCount(), 0);
}

// At start a pipe under a base's name is no report base: it is set aside as a damaged
// base is, and the base made anew.
TEST(PipedDataFiles, APipeInABasesPlaceIsSetAsideAtStart)
{
    for (const char* name : {"Tmax.rbf", "TLmax.rbf", "TDetal.rbf"}) {
        SCOPED_TRACE(name);
        PlantScene scene({ObjectSpec(0, {4}, 12)});
        const QString path = QDir(scene.Folder()).filePath(QString::fromLatin1(name));
        ASSERT_TRUE(testsupport::MakeNamedPipe(path));
        BusSettings settings;
        settings.DetalReport = true;
        bool started = false;
        EXPECT_TRUE(testsupport::ReturnsWithin(path, [&] {
            PollCore core(scene.Model(), nullptr, settings);
            core.Start(scene.Folder(), scene.Folder());
            started = true;
        }));
        EXPECT_TRUE(started);
        EXPECT_TRUE(QFileInfo(path).isFile());
        const QString aside =
            QDir(scene.Folder()).filePath(QFileInfo(path).completeBaseName() + ".~rb");
        EXPECT_TRUE(QFileInfo::exists(aside));
        EXPECT_FALSE(QFileInfo(aside).isFile()); // the pipe itself, never read
    }
}

} // namespace
