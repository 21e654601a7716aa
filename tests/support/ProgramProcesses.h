#pragma once
// The two programs started as real processes for a test. Each run gets the system's
// environment with the test's own runtime folder (where the programs find each other), so
// that parallel test runs never meet; whatever still runs at the end is killed.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <memory>
#include <vector>

namespace testing_support {

// How a started program meets the user.
enum class ProgramScreen
{
    Offscreen, // no windows shown; every message dialog answers with its default button
    OnScreen,  // the xcb platform on $DISPLAY (the test's own X server), dialogs shown
};

// The environment of a program run: `runtimeFolder` as ZUK_RUNTIME_DIR and the screen.
QProcessEnvironment ProgramEnvironment(const QString& runtimeFolder,
                                       ProgramScreen screen = ProgramScreen::Offscreen);
// The user's settings (the registry) and the system folder kept under `folder`, in its
// "config" and "system", not the user's own.
void KeepUserFoldersIn(QProcessEnvironment& env, const QString& folder);

class ProgramProcesses
{
public:
    ProgramProcesses() = default;
    ProgramProcesses(const ProgramProcesses&) = delete;
    ProgramProcesses& operator=(const ProgramProcesses&) = delete;
    ~ProgramProcesses() { KillAll(); }

    // Starts `program` in `workFolder`; the process is running when it returns (the test
    // fails otherwise) and lives until KillAll or the end of this object.
    QProcess* Start(const QString& program, const QString& workFolder,
                    const QProcessEnvironment& env, const QStringList& arguments = {});
    // Kills every process still running and waits for its end.
    void KillAll();

private:
    std::vector<std::unique_ptr<QProcess>> processes_;
};

} // namespace testing_support
