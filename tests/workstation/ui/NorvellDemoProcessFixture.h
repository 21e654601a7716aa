#pragma once
// The workstation started as a real process on a fresh copy of the demo plant: offscreen,
// dialogs answered by their default button, the logo and the automatic log-in shortened,
// window titles registered in a runtime folder of the test, the user's folders inside the
// test's own. Whatever still runs at the end is closed or killed.

#include "platform/IniFile.h"
#include "platform/WindowPresence.h"

#include "support/EventWait.h"
#include "support/PrivateRuntimeFolder.h"
#include "support/ProgramProcesses.h"
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class NorvellDemoProcessFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        runtime_ = dir_.filePath("runtime");
        work_ = dir_.filePath("plant");
        ASSERT_TRUE(testsupport::UsePrivateRuntimeFolder(runtime_));
        QProcess make;
        make.start(QStringLiteral(MAKE_DEMO_PLANT_PATH), {work_});
        ASSERT_TRUE(make.waitForFinished(testing_support::kProgramWaitMs));
        ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();
        // A short poll period, so that the report rows come within seconds.
        ASSERT_TRUE(
            platform::IniFile(Path("Norvell.ini"))
                .WriteInteger(QStringLiteral("General"), QStringLiteral("RequPeriod"), 250));
    }

    void TearDown() override
    {
        // Whatever still runs: the link program by its title, then our processes.
        const QString link = QStringLiteral("Интерфейс с ЗУК");
        platform::SendWindowMessage(link, platform::WM_CLOSE);
        programs_.KillAll();
        testing_support::WaitUntil([&] { return !platform::WindowExists(link); }, 5000);
        platform::WindowPresence::SetRuntimeFolder(QString());
    }

    QString Path(const QString& name) const { return QDir(work_).filePath(name); }

    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = testing_support::ProgramEnvironment(runtime_);
        env.insert("ZUK_LOGO_MS", "0");
        env.insert("ZUK_LOGIN_TIMEOUT_MS", "300");
        testing_support::KeepUserFoldersIn(env, dir_.path());
        return env;
    }

    QProcess* Start()
    {
        return programs_.Start(QStringLiteral(NORVELLDEMO_PATH), work_, Environment());
    }

    static QString Errors(QProcess* p) { return QString::fromUtf8(p->readAllStandardError()); }

    QTemporaryDir dir_;
    QString runtime_;
    QString work_;
    testing_support::ProgramProcesses programs_;
};
