#pragma once
// The serial port's line settings in the terminal's terms: bit rate, byte size, parity
// (mark and space through the stick-parity flag) and stop bits.

#include "components/scada/COMPort.h"

#include <optional>

struct termios;

namespace scada {

struct ComLineSettings
{
    TCOMBaudRate BaudRate = br9600;
    TCOMDataBits DataBits = dbCHR8;
    TCOMParity Parity = paNoParity;
    TCOMStopBits StopBits = sbOneStop;
};

int BitRateOf(TCOMBaudRate rate);
// Whether the terminal has a speed code for the rate (28 800 bit/s has none: it is set
// as a number, ComLineRate.h).
bool HasSpeedCode(TCOMBaudRate rate);
// The port's rate that a line running at bitsPerSecond has: within 2 %, as far as a
// driver's clock may miss a rate and the line still works; none for any other rate.
std::optional<TCOMBaudRate> BaudRateOfBits(int bitsPerSecond);

// Raw mode with the given settings; a rate without a speed code leaves the speed as it
// is. False for what a terminal cannot do (a byte of 4 bits).
bool ApplyComLineSettings(termios& tio, const ComLineSettings& line);
// The settings a terminal has; a bit rate not in the list gives br1200.
ComLineSettings ReadComLineSettings(const termios& tio);

} // namespace scada
