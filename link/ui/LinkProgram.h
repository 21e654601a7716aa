#pragma once
// The link program's entry: one instance per user, the main form with its synoptic view,
// the window title the workstation finds and closes it by, and the last-resort message
// for an exception that reaches the entry.

#include <QString>
#include <exception>

class QApplication;

namespace zuk {

// Runs the program in the current folder; returns the exit code (0 also when another
// instance already runs; utils::kExitCodeOnException after an escaped exception has been
// shown; utils::kExitNoPresence, after saying why, when the runtime folder refuses its
// window title).
int RunLinkProgram(QApplication& app);

// The class name of an exception, as the entry's message box shows it as caption.
QString ExceptionClassName(const std::exception& e);

} // namespace zuk
