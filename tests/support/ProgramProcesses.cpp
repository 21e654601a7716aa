/*
 * Builds the environment a started program runs in, and keeps each process a test starts until it
 * is killed. ProgramEnvironment sets the screen and runtime folder, KeepUserFoldersIn may then
 * move the settings folders, and Start owns every process it returns; KillAll, also run by the
 * destructor, ends those still running.
 */
#include "support/ProgramProcesses.h"

#include "support/EventWait.h"

#include <QDir>
#include <gtest/gtest.h>

namespace testing_support {

QProcessEnvironment ProgramEnvironment(const QString& runtimeFolder, ProgramScreen screen)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (screen == ProgramScreen::Offscreen) {
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("ZUK_NONINTERACTIVE", "1");
    } else {
        env.insert("QT_QPA_PLATFORM", "xcb");
        // Removed so that a value inherited from the system environment cannot make an on-screen
        // run non-interactive.
        env.remove("ZUK_NONINTERACTIVE");
    }
    env.insert("ZUK_RUNTIME_DIR", runtimeFolder);
    return env;
}

void KeepUserFoldersIn(QProcessEnvironment& env, const QString& folder)
{
    env.insert("XDG_CONFIG_HOME", QDir(folder).filePath("config"));
    env.insert("ZUK_SYSTEM_DIR", QDir(folder).filePath("system"));
}

QProcess* ProgramProcesses::Start(const QString& program, const QString& workFolder,
                                  const QProcessEnvironment& env, const QStringList& arguments)
{
    auto p = std::make_unique<QProcess>();
    p->setProgram(program);
    p->setArguments(arguments);
    p->setWorkingDirectory(workFolder);
    p->setProcessEnvironment(env);
    p->start();
    EXPECT_TRUE(p->waitForStarted(testing_support::kProgramWaitMs)) << program.toStdString();
    // Kept even when the start failed, so the returned pointer stays valid until this object ends.
    processes_.push_back(std::move(p));
    return processes_.back().get();
}

void ProgramProcesses::KillAll()
{
    for (auto& p : processes_) {
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            // Waits so that each killed process has ended before KillAll returns.
            p->waitForFinished(testing_support::kProgramWaitMs);
        }
    }
}

} // namespace testing_support
