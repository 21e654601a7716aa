#pragma once
// Opening and closing a serial port device: only a character device that is a terminal
// is opened, exclusively, in raw mode with the requested line settings and its input
// emptied.

#include "link/serial/CommLine.h"

#include <QString>

namespace zuk {

inline const QString kPortOpenError = QStringLiteral("Ошибка открытия порта");
inline const QString kNotCommHandleError = QStringLiteral("File handle is not a comm handle. ");
inline const QString kPortSettingsError = QStringLiteral("Ошибка настройки порта");

// The open descriptor (non-blocking); throws ECommsError, having closed what it opened.
int OpenCommDevice(const QString& path, const LineSettings& line);
// Gives up the exclusive use and closes; nothing for -1.
void CloseCommDevice(int fd);

} // namespace zuk
