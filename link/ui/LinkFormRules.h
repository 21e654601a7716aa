#pragma once
// Decisions of the link program's main form that do not need a window: what closing
// does, whether the administrator mode opens, the form's caption, and the poll a button
// asks for while a cycle runs.

#include <QByteArray>
#include <QString>

namespace zuk {

// The program's window title (and application title).
inline const QString kLinkTitle = QStringLiteral("Интерфейс с ЗУК");

enum class CloseDecision
{
    HideToTray,    // the workstation runs: the link program stays, hidden
    EndNow,        // nothing runs: the program ends
    EndAfterCycle, // a cycle runs: it stops at the next boundary and then ends
};

// Standalone programs, and programs whose workstation window has gone (or was renamed
// while the workstation ends), end; otherwise closing only hides the form.
CloseDecision DecideClose(bool standalone, bool workstationExists, bool polling);

struct AdminLogin
{
    bool granted = false;
    QString message; // shown when not empty
};

// The administrator mode opens only for a password that matches the installed one; a
// cancelled dialog (empty bytes) or a wrong password changes and shows nothing, and
// without an installed password the user is told so.
AdminLogin CheckAdminLogin(const QString& iniPath, const QByteArray& scrambled);

// The form's caption: the title, with the simulated short circuit marked.
QString MainFormCaption(bool shortCircuit);

// The caption over the level read-outs: which suspension they show, on which device and
// channel; a note that none is shown before the first channel is read.
QString LevelsSourceText(int address, int channel, int number);

// A poll asked for by a button (the synoptic view's type and gradation): run at once
// when no cycle runs, else remembered and run once the running cycle has ended.
class DeferredPoll
{
public:
    // True when the caller should start the cycle now.
    bool request(bool polling)
    {
        if (!polling)
            return true;
        pending_ = true;
        return false;
    }
    // After a cycle: true once when a poll was asked for meanwhile.
    bool takePending()
    {
        const bool due = pending_;
        pending_ = false;
        return due;
    }
    bool pending() const { return pending_; }

private:
    bool pending_ = false;
};

} // namespace zuk
