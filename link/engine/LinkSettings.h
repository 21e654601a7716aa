#pragma once
// Settings of the link program's engine (section General and Devices of the settings file).

namespace zuk {

struct LinkSettings
{
    int filterCount = 3;      // polls a non-zero state must persist before it is published
    int waitTimeout = 250;    // answer time-out, ms
    int requestCount = 3;     // attempts per request
    bool oldProtocol = false; // allow identifying a device by the old frame
    int sensorAlign = 0;      // thermocouple inputs aligned to the first (0) or last (1) input
    // Added to the answer time-out of a suspension's readings: the controller measures its
    // sensors before it answers (ms; not in the settings file).
    int measureWait = 250;
    // In tuning mode the engine stops after each exchange so that the operator can read it
    // on the screen (ms; not in the settings file).
    int tuningPause = 1000;
};

} // namespace zuk
