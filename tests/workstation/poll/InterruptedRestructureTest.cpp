// A start that restructures a report base, killed at its rename: the new file is complete
// under the temporary name the restructure writes it to, and the backup of the old rows is
// made. The next start removes that leftover (and nothing it did not make), keeps no second
// copy of the same rows, and loses no row.

#include "workstation/poll/PollCore.h"

#include "components/scada/TRBTable.h"
#include "platform/DateTime.h"
#include "support/FileBytes.h"
#include "workstation/support/PollFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace ws;
using namespace wstest;

namespace {

// Rewrites the base without its culture fields, as a base made before the plant had
// them: the next start must restructure it.
void DropCultureFields(const QString& path)
{
    scada::TRBTable t;
    t.SetFileName(path);
    t.Open();
    const scada::TRBFieldDefs all = t.RBFieldDefs();
    t.Close();
    t.RBFieldDefs().Clear();
    for (int i = 0; i < all.Count(); ++i) {
        if (!all.GetFieldName(i).startsWith(QLatin1Char('C')))
            t.RBFieldDefs().AddField(all.GetFieldName(i), all.GetFieldType(i),
                                     all.GetFieldLength(i));
    }
    t.Restructure();
}

std::vector<double> RowTimes(const QString& path)
{
    scada::TRBTable t;
    t.SetFileName(path);
    t.Open();
    std::vector<double> times;
    for (t.First(); !t.Eof(); t.Next())
        times.push_back(t.GetRecordTime());
    return times;
}

TEST(InterruptedRestructure, TheNextStartRemovesItsLeftoverAndKeepsOneBackup)
{
    platform::ManualClock clock(platform::EncodeDate(2024, 2, 1) +
                                platform::EncodeTime(9, 0, 0, 0));
    platform::SetDefaultClock(&clock);
    PlantScene scene({ObjectSpec(0, {4}, 12), ObjectSpec(1, {4}, 13)});
    QDir folder(scene.Folder());
    const QString base = folder.filePath("Tmax.rbf");
    BusSettings settings;
    {
        PollCore core(scene.Model(), nullptr, settings);
        core.Start(scene.Folder(), scene.Folder());
        core.StartPolling(); // a row
    }
    DropCultureFields(base);
    for (const QString& name : folder.entryList({"*.~rb"}))
        ASSERT_TRUE(folder.remove(name));
    const std::vector<double> rows = RowTimes(base);
    ASSERT_FALSE(rows.empty());
    const QByteArray old = testsupport::ReadFileBytes(base);

    // The killed start: its restructure done on a copy elsewhere gives the complete new
    // file; it stands under the temporary name beside the backup already made.
    {
        PlantScene copyScene({ObjectSpec(0, {4}, 12), ObjectSpec(1, {4}, 13)});
        testsupport::WriteFileBytes(QDir(copyScene.Folder()).filePath("Tmax.rbf"), old);
        PollCore core(copyScene.Model(), nullptr, settings);
        core.Start(copyScene.Folder(), copyScene.Folder());
        testsupport::WriteFileBytes(
            folder.filePath("Tmax.rbf.Vb7Qx2"),
            testsupport::ReadFileBytes(QDir(copyScene.Folder()).filePath("Tmax.rbf")));
    }
    testsupport::WriteFileBytes(folder.filePath("Tmax.~rb"), old);
    // Not of its making: a file of the user's, and another base's name.
    testsupport::WriteFileBytes(folder.filePath("Tmax.rbf.mynote"), "notes");
    testsupport::WriteFileBytes(folder.filePath("Tmax.rbf.copy"), old);

    {
        PollCore core(scene.Model(), nullptr, settings);
        core.Start(scene.Folder(), scene.Folder());
    }
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("Tmax.rbf.Vb7Qx2")));
    EXPECT_TRUE(QFileInfo::exists(folder.filePath("Tmax.rbf.mynote")));
    EXPECT_TRUE(QFileInfo::exists(folder.filePath("Tmax.rbf.copy")));
    EXPECT_EQ(testsupport::ReadFileBytes(folder.filePath("Tmax.~rb")), old);
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("Tmax.2.~rb")))
        << "a second copy of the same rows";
    EXPECT_EQ(RowTimes(base), rows);
    platform::SetDefaultClock(nullptr);
}

} // namespace
