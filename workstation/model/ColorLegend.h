#pragma once
// The colour legend: 16 temperature bands, band 0 the coldest, each with a colour in
// which the workstation shows temperatures falling into it. Adjacent bands share their
// boundary (Upper of band i-1 equals Lower of band i).
//
// Files: "ColorLegend.dat" (the legend in use) and "ColorLegend.def" (the installation
// legend), each a raw 128-byte dump of the 16 bands, every band 8 bytes little-endian:
// Lower int16, Upper int16, Color uint32 (0x00BBGGRR). No header.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace ws {

struct TColorBand
{
    int16_t Lower = 0; // whole degrees Celsius
    int16_t Upper = 0;
    uint32_t Color = 0; // 0x00BBGGRR
    bool operator==(const TColorBand&) const = default;
};

constexpr int kColorBandCount = 16;
constexpr int kColorLegendSize = 128;       // bytes in the files
constexpr uint32_t kNoDataColor = 0xC0C0C1; // a light grey one unit off clSilver
constexpr double kNoDataTemperature = -128.0;
constexpr int16_t kLegendBottomLower = -30; // band 0's lower bound after every load

inline const QString kColorLegendFileName = QStringLiteral("ColorLegend.dat");
inline const QString kColorLegendDefFileName = QStringLiteral("ColorLegend.def");

struct TColorLegend
{
    std::array<TColorBand, kColorBandCount> Bands{};
    bool operator==(const TColorLegend&) const = default;
};

// The program's legend, zero-filled until the first load; lives for the whole run.
extern TColorLegend ColorLegend;

// Byte layout of the files.
QByteArray EncodeColorLegend(const TColorLegend& legend);
// Empty when the bytes are not exactly one legend.
std::optional<TColorLegend> DecodeColorLegend(const QByteArray& bytes);

// Whether a legend is consistent, as the editor keeps it: bounds rising from band to
// band, neighbours sharing their boundary, colours plain 0x00BBGGRR numbers. Band 0's
// lower bound is not looked at (every load replaces it).
bool IsPlausibleColorLegend(const TColorLegend& legend);

// The default bounds: band 0 {-10,-5}, band i {5i-10, 5i-5}, band 15 {65,80}. Colours
// are left as they are.
void SetDefaultLegendBounds(TColorLegend& legend);

// Colours for an installation legend, blue (cold) through green and yellow to red (hot),
// on the default bounds; what "ColorLegend.def" holds as shipped.
TColorLegend InstallationColorLegend();

// Fills `legend` from the file at `path` and sets band 0's lower bound to -30 (in memory
// only); a file shorter than a legend replaces only the bytes it has, a longer one its
// first 128 bytes, and the values are used as they stand. When the file does not exist
// (or cannot be read, which the user is told through the message dialog) the default
// legend is built: the colours of `defPath` (kept as they are in memory when that cannot
// be read) on the bounds of SetDefaultLegendBounds, and a missing file at `path` is made
// from it (one that exists but cannot be read is never replaced). True when `path` was
// read.
bool LoadColorLegend(TColorLegend& legend, const QString& path, const QString& defPath);
// The program's legend from a file of the current directory, the installation legend
// read from "ColorLegend.def" of the same directory as `path`.
bool LoadColorLegend(const QString& path);

// Writes the legend to the file at `path`, made anew when missing (through a temporary
// file and a rename); false on a write error.
bool SaveColorLegend(const TColorLegend& legend, const QString& path);
bool SaveColorLegend(const QString& path); // the program's legend

// The colour of a temperature: the no-data grey for -128 (after rounding halves away
// from zero) and for NaN, else the colour of the first band whose Upper is strictly
// above t, else band 15's colour.
uint32_t TemperatureColor(const TColorLegend& legend, double t);
uint32_t TemperatureColor(double t); // with the program's legend

// The legend strip's text of one band: "-5...0 °C".
QString ColorBandText(const TColorBand& band);

// The editor's rule for a new boundary value v between band i-1 and band i
// (i = 1..15): taken (truncated to an integer) when Lower of band i-1 < v < Upper of
// band i, both strict; refused otherwise. Returns the boundary now in force.
int ApplyLegendBoundary(TColorLegend& legend, int i, double v);

} // namespace ws
