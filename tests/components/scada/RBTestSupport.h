#pragma once
// Shared set-up of the report-base tests: a temporary folder, a fixed clock, the
// creation question answered yes, and small helpers to read a file's bytes.

#include "components/scada/DatabaseError.h"
#include "components/scada/RBDialogs.h"
#include "components/scada/TRBTable.h"
#include "platform/DateTime.h"
#include "support/FileBytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace scada::test {

class RBTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::SetDefaultClock(&clock);
        SetRBDialogHandlers(
            [this](const QString& text) {
                questions << text;
                return answerYes;
            },
            [this](const QString& text) { errors << text; });
    }
    void TearDown() override
    {
        platform::SetDefaultClock(nullptr);
        SetRBDialogHandlers({}, {});
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // The bytes of a file the test expects to be there.
    static QByteArray bytesOf(const QString& file)
    {
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
        return testsupport::ReadFileBytes(file);
    }

    // A table over "name" with fields: "Value" double, "Count" integer.
    void createTwoFieldBase(TRBTable& t, const QString& name, int capacity)
    {
        t.SetFileName(path(name));
        t.RBFieldDefs().AddField(QStringLiteral("Value"), rfDouble);
        t.RBFieldDefs().AddField(QStringLiteral("Count"), rfInteger);
        ASSERT_TRUE(t.CreateTable(capacity, 0));
    }

    // Appends one record with both fields, the clock moved on by a minute first.
    void appendTwoField(TRBTable& t, double value, int count)
    {
        clock.set(clock.now() + 1.0 / 1440);
        t.Edit();
        t.SetFloatValue(0, value);
        t.SetIntegerValue(1, count);
        t.Post();
    }

    static QString errorText(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const EDatabaseError& e) {
            return e.message();
        }
        return {};
    }

    QTemporaryDir dir;
    platform::ManualClock clock{platform::EncodeDate(2024, 1, 15) +
                                platform::EncodeTime(10, 0, 0, 0)};
    QStringList questions;
    QStringList errors;
    bool answerYes = true;
};

} // namespace scada::test
