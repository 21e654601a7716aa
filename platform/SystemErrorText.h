#pragma once
// The reason a system call failed, for the programs' Russian messages: the usual causes
// of a failing file in plain words, others by the system's own text.

#include <QString>

namespace platform {

// "нет места на диске" for ENOSPC, and so on; lower case, no full stop, to follow a colon.
QString SystemErrorText(int errorCode);

} // namespace platform
