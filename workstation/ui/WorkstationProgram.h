#pragma once
// The workstation's entry: one instance per user, never beside a running plant editor,
// the start-up logo, the main form and the other forms, the window title the link
// program posts its data-ready message to, and the exit codes below.

#include <QString>

class QApplication;

namespace ws {

inline const QString kEditorTitle = QStringLiteral("Зерноскоп-Редактор");

constexpr int kExitRefused = -1;     // another workstation or the plant editor runs
constexpr int kExitNoSettings = 1;   // no settings file; also a date set back at log-in
constexpr int kExitNoPlant = 3;      // a plant table (SILAGES.DBF, LAVALIER.DBF) cannot be read
constexpr int kExitNoReportBase = 3; // a report base or the events log cannot be written
// The runtime folder refuses the window title: utils::kExitNoPresence (4).

// "АРМ "Зерноскоп" уже запущен !" and the refusal while the plant editor runs.
QString AlreadyRunningText();
QString EditorRunningText();

// Runs the program in the current directory; returns its exit code (see above; 0 after
// a normal close, utils::kExitCodeOnException after an escaped exception was shown).
int RunWorkstation(QApplication& app);

} // namespace ws
