#pragma once
// The 1-Wire commands of the memory buttons and the register addresses of the clock
// button, shared by the reader and the in-memory line.

#include <QtGlobal>

namespace touchmemory {

constexpr quint8 kMatchRom = 0x55;
constexpr quint8 kReadMemory = 0xF0;
constexpr quint8 kWriteScratchpad = 0x0F;
constexpr quint8 kReadScratchpad = 0xAA;
constexpr quint8 kCopyScratchpad = 0x55;

// The clock button (type 1994): status and control registers, the real-time clock and
// the interval timer (each a fraction byte in 1/256 s, then 32-bit seconds).
constexpr int kStatusRegister = 0x200;
constexpr int kControlRegister = 0x201;
constexpr int kClock = 0x202;
constexpr int kIntervalTimer = 0x207;
constexpr quint8 kOscillatorBit = 0x10;
constexpr quint8 kTimerStopBit = 0x40;

} // namespace touchmemory
