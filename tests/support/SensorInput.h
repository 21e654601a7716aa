#pragma once
// A temperature sensor's input on a data bus, wired as the workstation wires one: a signed
// word of 1/256 degree in a buffer the test owns, valid from -55 to 125 degrees.

#include "components/scada/BusParameters.h"
#include "components/scada/DataBus.h"

namespace testsupport {

// Adds the input over word `index` of `words` (a container of 16-bit words) to the bus,
// which owns it. With `limits` off every value counts, none is out of range.
template <class Words>
scada::TAnalogParameter* AddSensorInput(scada::TDataBus& bus, Words& words, int index,
                                        bool limits = true)
{
    static_assert(sizeof(words[0]) == 2, "sensor words are 16 bits");
    auto* p = new scada::TAnalogParameter;
    p->SetBuffer(words.data(), qsizetype(words.size() * 2));
    p->Offset = index * 2;
    p->DataType = scada::dtInt16;
    p->Scale = 1.0 / 256;
    p->UseLimits = limits;
    p->LowLimit = -55;
    p->HighLimit = 125;
    bus.AddAnalogParameter(p);
    return p;
}

} // namespace testsupport
