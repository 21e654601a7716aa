/*
 * Closes another program found by its window title, checking that the window exists before sending
 * the close message.
 */
#include "utils/RunningInstance.h"

#include "platform/WindowPresence.h"

namespace utils {

bool CloseRunningInstance(const QString& title)
{
    if (!platform::WindowExists(title))
        return false;
    return platform::SendWindowMessage(title, platform::WM_CLOSE);
}

} // namespace utils
