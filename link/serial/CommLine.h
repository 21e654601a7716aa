#pragma once
// The serial line's settings as the port component takes them, their termios form, the
// device path of a port number, and the text of a line error event.

#include <QString>
#include <cstdint>

struct termios;

namespace platform {
class IniFile;
}

namespace zuk {

enum TParity : uint8_t
{
    prNO = 0,
    prODD = 1,
    prEVEN = 2,
    prMARK = 3,
    prSPACE = 4,
};

enum TStopBits : uint8_t
{
    stb1 = 0,
    stb1_5 = 1,
    stb2 = 2,
};

struct LineSettings
{
    uint32_t baudRate = 9600;
    uint8_t byteSize = 8;
    TParity parity = prNO;
    TStopBits stopBits = stb1;
};

// Puts the line in raw mode (bytes pass unchanged, no echo, no line editing, modem
// lines ignored) with the given speed and frame; flow control stays as the port had it.
// False when the speed, byte size, parity or stop bits have no termios form.
bool ApplyLineSettings(termios& tio, const LineSettings& line);

// Line error flags, as the comm error event carries them.
enum CommErrorFlag : uint32_t
{
    CE_RXOVER = 0x01,
    CE_OVERRUN = 0x02,
    CE_RXPARITY = 0x04,
    CE_FRAME = 0x08,
    CE_BREAK = 0x10,
};

// "Событие COMM: CE_RXPARITY, Маска = 0004h" and the like.
QString CommErrorText(uint32_t flags);

// The port device pattern of the settings file when none is set: COM1 is /dev/ttyS0.
inline const QString kDefaultPortDevicePattern = QStringLiteral("/dev/ttyS%1");
// The pattern for USB serial adapters.
inline const QString kUsbPortDevicePattern = QStringLiteral("/dev/ttyUSB%1");

// Device path of port number n (1-based): %1 in the pattern becomes n - 1; a pattern
// without %1 names one device for every port number. Empty for n < 1.
QString PortDevicePath(int n, const QString& pattern = kDefaultPortDevicePattern);

// The port device of a port name: "COMn" (any case) through the pattern; anything else
// is taken as a device path as it stands.
QString ResolvePortDevice(const QString& commPort, const QString& pattern);

// General/PortDevice of the settings file, or the default pattern.
QString PortDevicePattern(const platform::IniFile& ini);

} // namespace zuk
