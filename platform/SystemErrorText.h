#pragma once
// Why the system refused a file operation, as a dispatcher reads it: a short Russian text
// for the causes a site meets (a full disk, no rights, a read-only disk), the system's own
// text for any other.

#include <QString>

namespace platform {

// The text of an errno value, lower-case without a final stop ("нет места на диске");
// "причина не сообщена" for 0.
QString SystemErrorText(int code);

} // namespace platform
