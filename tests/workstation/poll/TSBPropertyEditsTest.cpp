// The property panels' changes written to LAVALIER.DBF and read back by Debian's
// python3-dbfread; the plant model and the buses follow only a write that succeeded.

#include "workstation/support/PlantFixtures.h"

#include "platform/DbfTable.h"
#include "support/FileBytes.h"
#include "utils/ui/DialogMode.h"
#include "workstation/model/PlantObject.h"
#include "workstation/model/PlantTables.h"
#include "workstation/poll/PlantBuses.h"
#include "workstation/poll/TSBPropertyEdits.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace ws;
using namespace wstest;

// Records every question, message and error text an edit raises, and answers each swap question
// with `swap`, which stays true unless a test clears it, so a test can check both what was asked
// and what followed.
class ScriptedDialogs : public TSBEditDialogs
{
public:
    bool ConfirmSwap(const QString& question) override
    {
        questions << question;
        return swap;
    }
    void Inform(const QString& text) override { informed << text; }
    void Error(const QString& text) override { errors << text; }

    bool swap = true;
    QStringList questions, informed, errors;
};

// Each test gets a fresh temporary folder holding a two-object silage table and a three-row
// LAVALIER.DBF, both loaded into model_ and buses_; edits are written to that file and read back
// through Row.
class TSBPropertyEdits : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp ends the test before any table is written when the temporary folder
        // could not be made.
        ASSERT_TRUE(dir_.isValid());
        // Object "1" (slot 0) with suspensions 5 and 6, object "2" (slot 1) with 7.
        SilageRow a;
        a.ID = 0;
        a.NO = QStringLiteral("1");
        a.TSBCOUNT = 2;
        SilageRow b;
        b.ID = 1;
        b.NO = QStringLiteral("2");
        silages_ = WriteSilages(dir_.path(), {a, b});
        TSBRow r0{0, 5, 6};
        // Sensor 2's stored correction (MT2) of suspension 5, which the switch-on and switch-off
        // tests expect to keep.
        r0.mt[1] = 1.5;
        TSBRow r1{1, 6, 4};
        // Suspension 7 has three sensors, so sensor index 3 lies past its count in
        // AVanishedSuspensionIsNotChanged.
        TSBRow r2{100, 7, 3};
        lavalier_ = WriteLavalier(dir_.path(), {r0, r1, r2});
        LoadSilages(model_, silages_);
        LoadTSBs(model_, lavalier_);
        // Built after both tables are loaded; the tests read each suspension's input and each
        // sensor's input from these parameters.
        buses_.BuildParameters(BusSettings{});
        // Message boxes go to shown_ instead of waiting for a user;
        // AFailedSecondWriteRestoresTheFirst checks that a report arrived there.
        utils::SetMessageDialogMode(utils::MessageDialogMode::NonInteractive);
        utils::SetNonInteractiveSink([this](const QString& text) { shown_ << text; });
    }
    void TearDown() override
    {
        // Restores the global dialog mode and drops the sink, which captures this fixture, so no
        // later test writes into a destroyed list.
        utils::SetNonInteractiveSink({});
        utils::SetMessageDialogMode(utils::MessageDialogMode::Automatic);
    }

    QVariantMap Row(int i) const
    {
        // Reads the whole file again on every call, so each check sees what is on disk; an index
        // past the last row yields an empty map.
        return ReadWithDbfread(lavalier_).value("rows").toList().value(i).toMap();
    }
    // The returned pointers are compared with TSBSlots entries to show which record a number's
    // slot points at after an edit.
    TTSBRecord* TSB(int slot, int index) { return model_.ObjectAt(slot)->GetTSB(index); }
    // The suspension-maxima bus input of suspension i of an object shows this cell.
    double TSBInputValue(int slot, int i)
    {
        // Refreshed first, so the input reflects the TSBMaxima cells the test has just set.
        buses_.DataBus3.Refresh(false);
        return buses_.DataBus3.GetAnalogInpValue(model_.ObjectAt(slot)->TSBInputs()[size_t(i)]);
    }

    QTemporaryDir dir_;
    QString silages_, lavalier_;
    PlantModel model_;
    PlantBuses buses_{model_};
    ScriptedDialogs dialogs_;
    QStringList shown_;
};

TEST_F(TSBPropertyEdits, RenumberingToAFreeNumberMovesTheRecord)
{
    // Suspension 6, the second of object "1"; no row holds number 40, so no question is asked.
    TTSBRecord* r = TSB(0, 1);
    ASSERT_EQ(EditOutcome::Applied,
              ApplyTSBProperties(model_, &buses_, {0, 1}, 40, false, true, lavalier_, dialogs_));
    EXPECT_EQ(Row(1).value("NO").toInt(), 40);
    EXPECT_EQ(Row(0).value("NO").toInt(), 5) << "other rows unchanged";
    EXPECT_EQ(r->Number, 40);
    EXPECT_EQ(model_.TSBSlots[40], r);
    EXPECT_EQ(model_.TSBSlots[6], nullptr) << "the old number is free";
    // MaxTSBNo rises to the new highest number.
    EXPECT_EQ(model_.MaxTSBNo, 40);
    // The suspension's maximum is read from the new number's cell.
    buses_.TSBMaxima[40] = 12.5;
    // The old cell gets a different value, so reading it instead of cell 40 would fail the next
    // check.
    buses_.TSBMaxima[6] = 99.0;
    EXPECT_DOUBLE_EQ(TSBInputValue(0, 1), 12.5);
    EXPECT_TRUE(dialogs_.questions.isEmpty());
    EXPECT_TRUE(dialogs_.errors.isEmpty());
}

TEST_F(TSBPropertyEdits, SwapWithAnotherObjectsSuspensionWritesBoth)
{
    // mine is suspension 5 of object "1"; other is suspension 7 of object "2", which holds the
    // requested number.
    TTSBRecord* mine = TSB(0, 0);
    TTSBRecord* other = TSB(1, 0);
    ASSERT_EQ(EditOutcome::Applied,
              ApplyTSBProperties(model_, &buses_, {0, 0}, 7, false, true, lavalier_, dialogs_));
    ASSERT_EQ(dialogs_.questions.size(), 1);
    EXPECT_EQ(dialogs_.questions[0], SwapQuestionText(7, QStringLiteral("2")));
    EXPECT_EQ(dialogs_.informed, QStringList{SwapDoneText(QStringLiteral("2"), 5)});
    // Rows 0 and 2 trade numbers: 5 becomes 7 and 7 becomes 5.
    EXPECT_EQ(Row(0).value("NO").toInt(), 7);
    EXPECT_EQ(Row(2).value("NO").toInt(), 5);
    EXPECT_EQ(mine->Number, 7);
    EXPECT_EQ(other->Number, 5);
    EXPECT_EQ(model_.TSBSlots[7], mine);
    EXPECT_EQ(model_.TSBSlots[5], other);
    buses_.TSBMaxima[7] = 21.0;
    buses_.TSBMaxima[5] = 3.0;
    EXPECT_DOUBLE_EQ(TSBInputValue(0, 0), 21.0);
    EXPECT_DOUBLE_EQ(TSBInputValue(1, 0), 3.0);
}

TEST_F(TSBPropertyEdits, DecliningTheSwapKeepsNumbersButSwitchesOff)
{
    // With the swap declined the number stays, yet the switch-off in the same call is still
    // written, clearing all six sensor flags of the row.
    dialogs_.swap = false;
    ASSERT_EQ(EditOutcome::Applied,
              ApplyTSBProperties(model_, &buses_, {0, 0}, 7, true, false, lavalier_, dialogs_));
    const QVariantMap row = Row(0);
    EXPECT_EQ(row.value("NO").toInt(), 5);
    for (int j = 1; j <= 6; ++j)
        EXPECT_FALSE(row.value(QStringLiteral("SENSOR%1").arg(j)).toBool()) << j;
    EXPECT_EQ(Row(2).value("NO").toInt(), 7);
    EXPECT_EQ(TSB(0, 0)->Number, 5);
    EXPECT_EQ(TSB(0, 0)->Enabled[0], 0);
    EXPECT_TRUE(dialogs_.informed.isEmpty());
}

TEST_F(TSBPropertyEdits, SwitchingOnEnablesEverySensorAndTheirCorrections)
{
    // The first call switches suspension 5 off, so the second has to switch it on again.
    ASSERT_EQ(EditOutcome::Applied,
              ApplyTSBProperties(model_, &buses_, {0, 0}, 5, true, false, lavalier_, dialogs_));
    ASSERT_EQ(EditOutcome::Applied,
              ApplyTSBProperties(model_, &buses_, {0, 0}, 5, true, true, lavalier_, dialogs_));
    const QVariantMap row = Row(0);
    for (int j = 1; j <= 6; ++j)
        EXPECT_TRUE(row.value(QStringLiteral("SENSOR%1").arg(j)).toBool()) << j;
    EXPECT_FALSE(row.value("SENSOR7").toBool()) << "beyond the sensor count";
    // Sensor 2's bus input carries the stored correction 1.5 once it is enabled.
    EXPECT_DOUBLE_EQ(buses_.DataBus1.GetAnalogInput(TSB(0, 0)->Input[1])->Shift, 1.5);
}

TEST_F(TSBPropertyEdits, NumbersOutsideTheTableAreRefused)
{
    // A snapshot of the file, to show that refused numbers write nothing.
    const QByteArray before = testsupport::ReadFileBytes(lavalier_);
    // 1024 is refused like the negative and the larger number, and each refusal reports one error.
    for (int bad : {1024, -1, 5000}) {
        EXPECT_EQ(EditOutcome::Refused, ApplyTSBProperties(model_, &buses_, {0, 0}, bad, true,
                                                           false, lavalier_, dialogs_));
    }
    EXPECT_EQ(testsupport::ReadFileBytes(lavalier_), before);
    EXPECT_EQ(TSB(0, 0)->Number, 5);
    EXPECT_EQ(TSB(0, 0)->Enabled[0], 1);
    EXPECT_EQ(dialogs_.errors.size(), 3);
}

TEST_F(TSBPropertyEdits, AVanishedSuspensionIsNotChanged)
{
    const QByteArray before = testsupport::ReadFileBytes(lavalier_);
    // Index 2 on object "1", which has two suspensions; then slot 5, which holds no object; then
    // sensor 3 of suspension 7, which has three.
    EXPECT_EQ(EditOutcome::Failed,
              ApplyTSBProperties(model_, &buses_, {0, 2}, 9, false, true, lavalier_, dialogs_));
    EXPECT_EQ(EditOutcome::Failed,
              ApplySensorProperties(model_, &buses_, {5, 0}, 0, true, 1.0, lavalier_, dialogs_));
    EXPECT_EQ(EditOutcome::Failed,
              ApplySensorProperties(model_, &buses_, {1, 0}, 3, true, 1.0, lavalier_, dialogs_))
        << "sensor beyond the count";
    EXPECT_EQ(testsupport::ReadFileBytes(lavalier_), before);
    EXPECT_EQ(dialogs_.errors.size(), 3);
}

TEST_F(TSBPropertyEdits, AFailedSecondWriteRestoresTheFirst)
{
    // The plant editor removed this suspension's row meanwhile: the other suspension's
    // row, written first for the swap, is put back.
    TSBRow r1{1, 6, 4};
    TSBRow r2{100, 7, 3};
    // Overwrites the table without suspension 5's row, while the model still holds it.
    WriteLavalier(dir_.path(), {r1, r2});
    EXPECT_EQ(EditOutcome::Failed,
              ApplyTSBProperties(model_, &buses_, {0, 0}, 7, false, true, lavalier_, dialogs_));
    // Row 1 is now suspension 7's row: the swap first set it to 5 and, when suspension 5's row was
    // not found, put it back to 7.
    EXPECT_EQ(Row(1).value("NO").toInt(), 7);
    // Neither the records nor the slots change, since the edit did not complete.
    EXPECT_EQ(TSB(0, 0)->Number, 5);
    EXPECT_EQ(TSB(1, 0)->Number, 7);
    EXPECT_EQ(model_.TSBSlots[5], TSB(0, 0));
    EXPECT_EQ(model_.TSBSlots[7], TSB(1, 0));
    EXPECT_FALSE(shown_.isEmpty()) << "the missing row was reported";
}

TEST_F(TSBPropertyEdits, AnUnreadableTableIsReportedAndLeftAsItWas)
{
    // Bytes that are no table make the open fail.
    ASSERT_NO_FATAL_FAILURE(testsupport::WriteFileBytes(lavalier_, "not a table"));
    EXPECT_EQ(EditOutcome::Failed,
              ApplySensorProperties(model_, &buses_, {0, 0}, 0, false, 0.0, lavalier_, dialogs_));
    ASSERT_EQ(dialogs_.errors.size(), 1);
    EXPECT_TRUE(dialogs_.errors[0].startsWith(QStringLiteral("Ошибка записи")));
    EXPECT_EQ(testsupport::ReadFileBytes(lavalier_), QByteArray("not a table"));
    EXPECT_EQ(TSB(0, 0)->Enabled[0], 1);
}

TEST_F(TSBPropertyEdits, SensorCorrectionIsStoredAsTypedBoundedAndFollowedByTheBus)
{
    struct Case
    {
        double typed;
        EditOutcome outcome;
        double stored;
    };
    // The cases run in order on one sensor, so a refused value leaves the last applied one, -50
    // after the second case; the bound is 50 either way, with -50.0 applied and 50.04 refused, and
    // NaN is refused too.
    const Case cases[] = {
        {2.35, EditOutcome::Applied, 2.35},          {-50.0, EditOutcome::Applied, -50.0},
        {50.04, EditOutcome::Refused, -50.0},        {-73.0, EditOutcome::Refused, -50.0},
        {std::nan(""), EditOutcome::Refused, -50.0}, {0.0, EditOutcome::Applied, 0.0},
    };
    TTSBRecord* r = TSB(1, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(
            ApplySensorProperties(model_, &buses_, {1, 0}, 2, true, c.typed, lavalier_, dialogs_),
            c.outcome);
        // Sensor index 2 is stored in field MT3, which counts from one; file, record and bus shift
        // must agree after every case.
        EXPECT_DOUBLE_EQ(Row(2).value("MT3").toDouble(), c.stored);
        EXPECT_DOUBLE_EQ(r->MT[2], c.stored);
        EXPECT_DOUBLE_EQ(buses_.DataBus1.GetAnalogInput(r->Input[2])->Shift, c.stored);
    }
    // The raw no-data word stays no data under the correction.
    const scada::TAnalogParameter* p = buses_.DataBus1.GetAnalogInput(r->Input[2]);
    // The last case applied 0, and the low limit must equal the one for a zero correction.
    const SensorLimits limits = SensorInputLimits(0.0);
    EXPECT_DOUBLE_EQ(p->LowLimit, limits.Low);
}

TEST_F(TSBPropertyEdits, SwitchingASensorOffKeepsItsStoredCorrection)
{
    TTSBRecord* r = TSB(0, 0);
    ASSERT_EQ(EditOutcome::Applied,
              ApplySensorProperties(model_, &buses_, {0, 0}, 1, false, 7.0, lavalier_, dialogs_));
    const QVariantMap row = Row(0);
    EXPECT_FALSE(row.value("SENSOR2").toBool());
    EXPECT_TRUE(row.value("SENSOR1").toBool());
    // The typed 7.0 is not stored: the 1.5 from SetUp stays in file and record, and sensor 1 stays
    // on.
    EXPECT_DOUBLE_EQ(row.value("MT2").toDouble(), 1.5);
    EXPECT_EQ(r->Enabled[1], 0);
    EXPECT_DOUBLE_EQ(r->MT[1], 1.5);
}

} // namespace
