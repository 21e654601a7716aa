#pragma once
// Both programs' refusal to start when they cannot register their window title because
// of the runtime folder (platform/WindowPresence.h): the other programs of the system
// would never find them. It names the folder and what is wrong, unlike the refusal of a
// second copy, which the folder's fault would otherwise pass for.

#include <QString>

namespace utils {

// Exit status of a program that could not register its window title.
constexpr int kExitNoPresence = 4;

// The message: the presence's refusal and that the program does not start.
QString PresenceRefusalText(const QString& refusal);

// Shows the message under `caption` and answers kExitNoPresence.
int RefuseStartWithoutPresence(const QString& caption, const QString& refusal);

} // namespace utils
