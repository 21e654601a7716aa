#pragma once
// The serial port's debug log: one file per program, written line by line by the GUI
// thread and by the port's reader and writer threads. Nothing is written while no file
// name is set.

#include <QString>

namespace zuk {

// Sets (or, with an empty name, switches off) the log file.
void SetCommsLogFile(const QString& path);
// Whether a log file is set: callers skip making a text nobody will write.
bool CommsLogOn();
// Empties the log file (when one is set).
void ClearCommsLog();

// Appends the text as one line.
void LogDebugInfo(const QString& text);
// Logs the text followed by the system's message for the error code, as
//   text GetLastError возвратил: "message"
void LogDebugLastError(int code, const QString& text);

// The system's English message for an error number (errno).
QString FormatLastError(int code);

} // namespace zuk
