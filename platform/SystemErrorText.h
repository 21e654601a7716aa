#pragma once
// Why the system refused a file operation, as a dispatcher reads it: a short Russian text
// for the causes a site meets (a full disk, no rights, a read-only disk, a missing file),
// the system's own text with its number for any other.

#include <QString>

namespace platform {

// The text of an errno value, lower-case without a final stop, to follow a colon
// ("нет места на диске"); "причина не сообщена" for 0.
QString SystemErrorText(int errorCode);

} // namespace platform
