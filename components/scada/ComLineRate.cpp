/*
 * Reads and sets the serial line's bit rate as a plain number through the Linux TCGETS2 and
 * TCSETS2 ioctls, so rates without a speed code work. On other systems both functions fail with
 * errno set to ENOTSUP.
 */
#include "components/scada/ComLineRate.h"

#include <cerrno>

#if defined(__linux__)
#include <asm/termbits.h>
#include <sys/ioctl.h>
#endif

namespace scada {

#if defined(__linux__)

int ReadLineBitRate(int fd)
{
    struct termios2 tio = {};
    if (::ioctl(fd, TCGETS2, &tio) != 0)
        return -1;
    return int(tio.c_ospeed);
}

int WriteLineBitRate(int fd, int bitsPerSecond)
{
    struct termios2 tio = {};
    // The current settings are fetched first, so only the speed fields change when they are
    // written back.
    if (::ioctl(fd, TCGETS2, &tio) != 0)
        return -1;
    // Both directions at the rate given as a number rather than a speed code.
    tio.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    // BOTHER in both the output and the input field (shifted by IBSHIFT) tells the kernel to use
    // c_ospeed and c_ispeed as numbers.
    tio.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    tio.c_ispeed = tio.c_ospeed = speed_t(bitsPerSecond);
    return ::ioctl(fd, TCSETS2, &tio) == 0 ? 0 : -1;
}

#else

int ReadLineBitRate(int)
{
    errno = ENOTSUP;
    return -1;
}

int WriteLineBitRate(int, int)
{
    errno = ENOTSUP;
    return -1;
}

#endif

} // namespace scada
