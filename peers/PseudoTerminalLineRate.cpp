#include "peers/PseudoTerminal.h"

#if defined(__linux__)
#include <asm/termbits.h>
#include <sys/ioctl.h>
#endif

namespace peers {

int PseudoTerminal::lineBitRate() const
{
#if defined(__linux__)
    // The master's terminal requests act on the far end's settings.
    struct termios2 tio = {};
    if (::ioctl(master_, TCGETS2, &tio) == 0)
        return int(tio.c_ospeed);
#endif
    return -1;
}

} // namespace peers
