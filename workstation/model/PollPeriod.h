#pragma once
// Quantities derived from the poll period RequPeriod (ms). A period of 0 or less, which
// a hand-edited settings file can hold, is replaced by the default 15 000 ms wherever
// something is divided by it.

namespace ws {

constexpr int DefaultRequPeriod = 15000;

// The period itself, or the default when it is 0 or less.
int EffectiveRequPeriod(int requPeriod);

// Points kept per data-bus history: eight hours of polls (28 800 000 div period).
int HistoryDepth(int requPeriod);

// Points a history needs beyond which an object's rate is recomputed: half an hour of
// polls (1 800 000 div period).
int RateHistoryThreshold(int requPeriod);

} // namespace ws
