/*
 * Turns LineSettings into termios flags through a speed table and switch statements, and builds
 * the text of a line error event from its flag bits. It also maps "COMn" port names to device
 * paths through a pattern, which comes from the settings file or falls back to the default.
 */
#include "link/serial/CommLine.h"

#include "platform/IniFile.h"

#include <QRegularExpression>
#include <QStringList>

#include <termios.h>

namespace zuk {

namespace {

struct Speed
{
    uint32_t baud;
    speed_t code;
};

// Only these exact rates are accepted; any other rate, such as 14400, makes ApplyLineSettings
// return false.
constexpr Speed kSpeeds[] = {
    {110, B110},       {300, B300},       {600, B600},       {1200, B1200},     {2400, B2400},
    {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},
    {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
};

bool SpeedCode(uint32_t baud, speed_t& code)
{
    for (const Speed& s : kSpeeds) {
        if (s.baud == baud) {
            code = s.code;
            return true;
        }
    }
    return false;
}

} // namespace

// Speed, byte size, parity and stop bits are all checked before tio is touched, so a false return
// leaves tio unchanged.
bool ApplyLineSettings(termios& tio, const LineSettings& line)
{
    speed_t speed{};
    if (!SpeedCode(line.baudRate, speed))
        return false;
    tcflag_t size = 0;
    switch (line.byteSize) {
    case 5:
        size = CS5;
        break;
    case 6:
        size = CS6;
        break;
    case 7:
        size = CS7;
        break;
    case 8:
        size = CS8;
        break;
    default:
        return false;
    }
    tcflag_t parity = 0;
    switch (line.parity) {
    case prNO:
        break;
    case prODD:
        parity = PARENB | PARODD;
        break;
    case prEVEN:
        parity = PARENB;
        break;
    case prMARK:
        parity = PARENB | PARODD | CMSPAR;
        break;
    case prSPACE:
        parity = PARENB | CMSPAR;
        break;
    default:
        return false;
    }
    // Termios knows one or two stop bits; a UART sends 1.5 for "two" with 5-bit bytes.
    tcflag_t stop = 0;
    switch (line.stopBits) {
    case stb1:
        break;
    case stb1_5:
    case stb2:
        stop = CSTOPB;
        break;
    default:
        return false;
    }

    // Saved because the next line clears CRTSCTS together with the frame bits; ORing it back keeps
    // the port's own flow control setting.
    const tcflag_t keptFlow = tio.c_cflag & CRTSCTS;
    cfmakeraw(&tio);
    // Every frame bit is cleared before the new ones are set, so a CSTOPB or CMSPAR left over from
    // an earlier owner cannot mix with the new frame.
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    tio.c_cflag |= size | parity | stop | keptFlow | CLOCAL | CREAD;
    // No inter-byte timer in the driver: the reader thread's poll decides where a block ends.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    return true;
}

QString CommErrorText(uint32_t flags)
{
    static const struct
    {
        uint32_t flag;
        const char* name;
    } kNames[] = {
        {CE_RXOVER, "CE_RXOVER"}, {CE_OVERRUN, "CE_OVERRUN"}, {CE_RXPARITY, "CE_RXPARITY"},
        {CE_FRAME, "CE_FRAME"},   {CE_BREAK, "CE_BREAK"},
    };
    QStringList names;
    for (const auto& n : kNames)
        if (flags & n.flag)
            names << QString::fromLatin1(n.name);
    // Zero flags give only the placeholder name. Flags above 31 carry bits outside the five known
    // ones, so an extra marker is appended.
    if (flags == 0)
        names << QStringLiteral("NULL Error");
    if (flags > 31)
        names << QStringLiteral("Неизвестная маска события");
    return QStringLiteral("Событие COMM: ") + names.join(QStringLiteral(", ")) +
           QStringLiteral(", Маска = ") +
           QStringLiteral("%1").arg(flags & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper() +
           QLatin1Char('h');
}

QString PortDevicePath(int n, const QString& pattern)
{
    if (n < 1)
        return QString();
    // An empty pattern falls back to the default, so port 3 becomes /dev/ttyS2.
    QString path = pattern.isEmpty() ? kDefaultPortDevicePattern : pattern;
    // replace changes every %1 in the pattern, not only the first one.
    return path.replace(QStringLiteral("%1"), QString::number(n - 1));
}

QString ResolvePortDevice(const QString& commPort, const QString& pattern)
{
    static const QRegularExpression comName(QStringLiteral("^COM([0-9]+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // The name is trimmed and matched without case, so " com2 " gives port 2. "COM0" matches, but
    // PortDevicePath returns an empty path for it.
    const QRegularExpressionMatch m = comName.match(commPort.trimmed());
    if (m.hasMatch())
        return PortDevicePath(m.captured(1).toInt(), pattern);
    // A name that does not match is returned as given, untrimmed.
    return commPort;
}

QString PortDevicePattern(const platform::IniFile& ini)
{
    const QString pattern =
        ini.ReadString(QStringLiteral("General"), QStringLiteral("PortDevice"), QString());
    return pattern.isEmpty() ? kDefaultPortDevicePattern : pattern;
}

} // namespace zuk
