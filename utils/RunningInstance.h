#pragma once
// Closing another program of the system by its window title.

#include <QString>

namespace utils {

// Sends WM_CLOSE to the program registered under `title` (see platform/WindowPresence.h)
// and waits until it has handled it. True when such a program was found and the message
// was delivered; false, sending nothing, when no program holds the title.
bool CloseRunningInstance(const QString& title);

} // namespace utils
