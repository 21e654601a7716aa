#pragma once
// States that the discrete data-bound controls take from their inputs.

namespace scada {

// A two-signal object (e.g. a valve with an "off" and an "on" end switch).
enum TBisignalState
{
    bsOff,
    bsOn,
    bsUnknown
};

// Off when only the off signal is set, on when only the on signal is, unknown when both
// signals agree.
inline TBisignalState BisignalStateOf(bool offSignal, bool onSignal)
{
    if (offSignal == onSignal)
        return bsUnknown;
    return offSignal ? bsOff : bsOn;
}

enum TSwitchPosition
{
    spLeft,
    spNeutral,
    spRight
};

} // namespace scada
