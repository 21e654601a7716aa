#pragma once
// Starting the controller link program beside the workstation. Its executable has a
// fixed name in the workstation's own folder; nothing read from a file names it, and
// it is started directly, without a shell.

#include <QString>

namespace ws {

inline const QString kLinkProgramTitle = QStringLiteral("Интерфейс с ЗУК");

// The link program's executable: "ZUKDemo" in the folder of the running executable.
QString LinkProgramPath();

// Starts the program detached in `workDir` with no arguments (it inherits the
// environment); the result is only whether the process could be started.
bool StartLinkProgram(const QString& program, const QString& workDir);

// Lets the event loop run for `ms` (timers and messages are handled meanwhile).
void WaitWithEvents(int ms);

} // namespace ws
