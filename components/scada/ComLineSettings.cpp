/*
 * Translates between the port's enum settings and termios flags, with one table that ties each
 * TCOMBaudRate to its bit rate and terminal speed code. Apply and Read are inverses for the flags
 * they handle: 1.5 stop bits is written as CSTOPB and read back as 1.5 only for 5-bit bytes. Mark
 * and space parity use CMSPAR.
 */
#include "components/scada/ComLineSettings.h"

#include <QtGlobal>
#include <array>
#include <cstdlib>
#include <termios.h>

namespace scada {

namespace {

struct RateCode
{
    TCOMBaudRate rate;
    int bitsPerSecond;
    speed_t code; // B0 where the terminal has none
};

// In ascending order of rate. B0 marks the one rate with no speed code; the lookups below treat B0
// as "none".
const std::array<RateCode, 9> kRates = {{
    {br1200, 1200, B1200},
    {br2400, 2400, B2400},
    {br4800, 4800, B4800},
    {br9600, 9600, B9600},
    {br19200, 19200, B19200},
    {br28800, 28800, B0},
    {br38400, 38400, B38400},
    {br57600, 57600, B57600},
    {br115200, 115200, B115200},
}};

} // namespace

int BitRateOf(TCOMBaudRate rate)
{
    for (const RateCode& r : kRates)
        if (r.rate == rate)
            return r.bitsPerSecond;
    // 0 for an enum value missing from the table.
    return 0;
}

bool HasSpeedCode(TCOMBaudRate rate)
{
    for (const RateCode& r : kRates)
        if (r.rate == rate)
            return r.code != B0;
    return false;
}

std::optional<TCOMBaudRate> BaudRateOfBits(int bitsPerSecond)
{
    for (const RateCode& r : kRates)
        if (std::abs(qint64(bitsPerSecond) - r.bitsPerSecond) * 50 <= r.bitsPerSecond)
            return r.rate;
    return std::nullopt;
}

bool ApplyComLineSettings(termios& tio, const ComLineSettings& line)
{
    speed_t code = B0;
    // For br28800 the code stays B0, which later leaves the termios speed untouched.
    for (const RateCode& r : kRates)
        if (r.rate == line.BaudRate)
            code = r.code;
    tcflag_t size = 0;
    switch (line.DataBits) {
    case dbCHR5:
        size = CS5;
        break;
    case dbCHR6:
        size = CS6;
        break;
    case dbCHR7:
        size = CS7;
        break;
    case dbCHR8:
        size = CS8;
        break;
    // dbCHR4 returns before tio is changed, so a refused size leaves the caller's termios as it
    // was.
    default:
        return false;
    }
    ::cfmakeraw(&tio);
    // CLOCAL ignores the modem control lines and CREAD turns the receiver on, neither of which
    // cfmakeraw sets.
    tio.c_cflag |= CLOCAL | CREAD;
    // Every size, parity, stop-bit and hardware-flow bit is cleared, so nothing of the previous
    // settings survives into the new ones.
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    tio.c_cflag |= size;
    switch (line.Parity) {
    case paOddParity:
        tio.c_cflag |= PARENB | PARODD;
        break;
    case paEvenParity:
        tio.c_cflag |= PARENB;
        break;
    case paMark:
        // With CMSPAR, PARODD selects mark parity and its absence selects space.
        tio.c_cflag |= PARENB | CMSPAR | PARODD;
        break;
    case paSpace:
        tio.c_cflag |= PARENB | CMSPAR;
        break;
    case paNoParity:
        break;
    }
    // The parity check is on exactly when the line has parity.
    if (line.Parity != paNoParity)
        tio.c_iflag |= INPCK;
    else
        tio.c_iflag &= ~INPCK;
    // One and a half stop bits (used with 5-bit bytes) is the two-stop-bit flag here.
    if (line.StopBits != sbOneStop)
        tio.c_cflag |= CSTOPB;
    // read returns as soon as one byte is there, with no inter-byte timer.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    if (code != B0) {
        ::cfsetispeed(&tio, code);
        ::cfsetospeed(&tio, code);
    }
    return true;
}

ComLineSettings ReadComLineSettings(const termios& tio)
{
    ComLineSettings line;
    // Stays br1200 when the speed code matches no entry, including a rate set only as a number.
    line.BaudRate = br1200;
    const speed_t code = ::cfgetospeed(&tio);
    for (const RateCode& r : kRates)
        if (r.code != B0 && r.code == code)
            line.BaudRate = r.rate;
    switch (tio.c_cflag & CSIZE) {
    case CS5:
        line.DataBits = dbCHR5;
        break;
    case CS6:
        line.DataBits = dbCHR6;
        break;
    case CS7:
        line.DataBits = dbCHR7;
        break;
    default:
        // CS8 and any other value give 8 bits.
        line.DataBits = dbCHR8;
        break;
    }
    if (!(tio.c_cflag & PARENB))
        line.Parity = paNoParity;
    else if (tio.c_cflag & CMSPAR)
        line.Parity = (tio.c_cflag & PARODD) ? paMark : paSpace;
    else
        line.Parity = (tio.c_cflag & PARODD) ? paOddParity : paEvenParity;
    // The inverse of Apply's stop-bit rule: with 5-bit bytes, CSTOPB is read as one and a half
    // stop bits.
    line.StopBits =
        (tio.c_cflag & CSTOPB) ? (line.DataBits == dbCHR5 ? sbOneAndHalf : sbTwoStops) : sbOneStop;
    return line;
}

} // namespace scada
