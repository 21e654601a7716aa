#pragma once
// The serial port's line settings in the terminal's terms: bit rate, byte size, parity
// (mark and space through the stick-parity flag) and stop bits.

#include "components/scada/COMPort.h"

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

// Raw mode with the given settings; false for what a terminal here cannot do (a byte of
// 4 bits, 28 800 bit/s, which has no terminal speed code).
bool ApplyComLineSettings(termios& tio, const ComLineSettings& line);
// The settings a terminal has; a bit rate not in the list gives br1200.
ComLineSettings ReadComLineSettings(const termios& tio);

} // namespace scada
