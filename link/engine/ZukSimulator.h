#pragma once
// The built-in controller simulator: answers old-frame requests in place of the line,
// with temperatures that drift between 20 and 50 degrees from cycle to cycle.

#include <cstdint>

namespace zuk {

class ZukSimulator
{
public:
    bool enabled = false;
    double baseTemperature = 15.0;
    double step = 0.2;
    bool shortCircuit = false; // Caps Lock: channel 1 of the second device reports a short

    // Fills the 22-byte old answer for an 8-byte old request to the device at deviceIndex.
    void Answer(const uint8_t* request, uint8_t* answer, int deviceIndex) const;
    // After every cycle: the base moves by the step, turning at 50 and 20 degrees.
    void AdvanceCycle();
};

} // namespace zuk
