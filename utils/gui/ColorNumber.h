#pragma once
// The colour numbers of the programs' settings, files and component properties:
// 0x00BBGGRR (0x0000FF red, 0xFF0000 blue). A number whose high byte is 0x80 (or 0xFF,
// as later library versions write them) names a system colour by its index in the low
// byte, e.g. 0x8000000F the face of buttons; those are resolved through the
// application's palette. 0x1FFFFFFF is "no colour" (transparent). Any other high byte is
// ignored.

#include <QColor>
#include <cstdint>

namespace utils {

constexpr uint32_t clNone = 0x1FFFFFFF;
constexpr uint32_t clBtnFace = 0x8000000F;
constexpr uint32_t clBtnShadow = 0x80000010;
constexpr uint32_t clBtnText = 0x80000012;
constexpr uint32_t clBtnHighlight = 0x80000014;
constexpr uint32_t clWindow = 0x80000005;
constexpr uint32_t clWindowText = 0x80000008;
constexpr uint32_t clHighlight = 0x8000000D;
constexpr uint32_t clInfoBk = 0x80000018;

// Whether the number names a system colour (high byte 0x80 or 0xFF).
bool IsSystemColor(uint32_t number);

// The colour a number stands for. System colours come from the application's palette
// (or Qt's default palette without an application); an unknown index gives black.
QColor ColorFromNumber(uint32_t bbggrr);

// 0x00BBGGRR of the colour, alpha dropped; a fully transparent colour gives clNone and
// an invalid one 0 (black).
uint32_t ColorToNumber(const QColor& color);

// A system colour resolved to its plain 0x00BBGGRR number; other numbers come back
// with their high byte cleared (clNone stays clNone).
uint32_t ResolveColorNumber(uint32_t number);

} // namespace utils
