/*
 * Holds the program's colour legend and moves legends between memory and their 128-byte files by
 * encoding and decoding the little-endian band layout. Reading lays a file's bytes over the legend
 * already in memory, and writing goes through QSaveFile. When the legend file cannot be read,
 * loading falls back to the default bounds with colours from the installation file and creates the
 * legend file if it is missing. The lookups map a temperature to a band colour and apply the
 * editor's boundary moves, on the shared ColorLegend unless another legend is passed.
 */
#include "workstation/model/ColorLegend.h"

#include "platform/RegularFile.h"
#include "utils/Numeric.h"
#include "utils/UserMessage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>
#include <cmath>

namespace ws {

TColorLegend ColorLegend;

namespace {

// Each band takes 8 bytes: Lower at offset 0, Upper at 2 and Color at 4. Band 3, for example,
// occupies bytes 24 to 31.
constexpr int kBandSize = 8;

// Reads the bytes of a legend file over `legend`: a shorter file replaces only the
// bytes present, a longer one its first 128 bytes. False when the file does not exist or
// cannot be read; the legend is then unchanged.
bool ReadLegendBytes(const QString& path, TColorLegend& legend)
{
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!platform::OpenRegularFile(file, QIODevice::ReadOnly))
        return false;
    // Reads at most 128 bytes, so the extra bytes of a longer file are never looked at.
    const QByteArray bytes = file.read(kColorLegendSize);
    if (file.error() != QFileDevice::NoError)
        return false;
    QByteArray image = EncodeColorLegend(legend);
    // The current legend's image stays 128 bytes because replace swaps ranges of equal length.
    // Decoding it therefore always gives a value, and a 40-byte file changes only bands 0 to 4.
    image.replace(0, bytes.size(), bytes);
    legend = *DecodeColorLegend(image);
    return true;
}

bool WriteLegendFile(const QString& path, const TColorLegend& legend)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = EncodeColorLegend(legend);
    // On a short write the temporary file is discarded, so an existing legend file keeps its old
    // contents.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    // The target file is replaced only when the commit renames the temporary file.
    return file.commit();
}

} // namespace

QByteArray EncodeColorLegend(const TColorLegend& legend)
{
    QByteArray bytes(kColorLegendSize, '\0');
    auto* out = reinterpret_cast<uchar*>(bytes.data());
    for (int i = 0; i < kColorBandCount; ++i) {
        const TColorBand& band = legend.Bands[i];
        qToLittleEndian<int16_t>(band.Lower, out + i * kBandSize);
        qToLittleEndian<int16_t>(band.Upper, out + i * kBandSize + 2);
        qToLittleEndian<uint32_t>(band.Color, out + i * kBandSize + 4);
    }
    return bytes;
}

std::optional<TColorLegend> DecodeColorLegend(const QByteArray& bytes)
{
    // Any size other than 128, including an empty array, is refused rather than read partly.
    if (bytes.size() != kColorLegendSize)
        return std::nullopt;
    const auto* in = reinterpret_cast<const uchar*>(bytes.constData());
    TColorLegend legend;
    for (int i = 0; i < kColorBandCount; ++i) {
        TColorBand& band = legend.Bands[i];
        band.Lower = qFromLittleEndian<int16_t>(in + i * kBandSize);
        band.Upper = qFromLittleEndian<int16_t>(in + i * kBandSize + 2);
        band.Color = qFromLittleEndian<uint32_t>(in + i * kBandSize + 4);
    }
    return legend;
}

bool IsPlausibleColorLegend(const TColorLegend& legend)
{
    for (int i = 0; i < kColorBandCount; ++i) {
        const TColorBand& band = legend.Bands[i];
        // A colour that uses the top byte is not a plain 0x00BBGGRR value.
        if (band.Color > 0xFFFFFF)
            return false;
        if (i == 0)
            continue;
        const TColorBand& below = legend.Bands[i - 1];
        // From band 1 on, each band must start where the one below ends and be non-empty. Band 0's
        // own Lower is compared with nothing.
        if (below.Upper != band.Lower || band.Lower >= band.Upper)
            return false;
    }
    return true;
}

void SetDefaultLegendBounds(TColorLegend& legend)
{
    legend.Bands[0].Lower = -10;
    legend.Bands[0].Upper = -5;
    for (int i = 1; i < kColorBandCount; ++i) {
        // Band i runs from 5i-10 to 5i-5: band 1 is {-5,0} and band 15 would be {65,70}, widened
        // to 80 by the next step.
        legend.Bands[i].Lower = int16_t(5 * i - 10);
        legend.Bands[i].Upper = int16_t(5 * i - 5);
    }
    legend.Bands[kColorBandCount - 1].Upper = 80;
}

TColorLegend InstallationColorLegend()
{
    // Cold to hot: blue, cyan, green, yellow, orange, red, dark red (0x00BBGGRR).
    static constexpr std::array<uint32_t, kColorBandCount> colors = {
        0x800000, 0xC00000, 0xFF0000, 0xFF8000, 0xFFC000, 0xFFFF00, 0x80FF00, 0x00FF00,
        0x00FF80, 0x00FFC0, 0x00FFFF, 0x00C0FF, 0x0080FF, 0x0040FF, 0x0000FF, 0x0000A0};
    TColorLegend legend;
    // Bounds are set first and colours written over them, so the result matches the layout the
    // editor expects.
    SetDefaultLegendBounds(legend);
    for (int i = 0; i < kColorBandCount; ++i)
        legend.Bands[i].Color = colors[i];
    return legend;
}

bool LoadColorLegend(TColorLegend& legend, const QString& path, const QString& defPath)
{
    if (ReadLegendBytes(path, legend)) {
        // Set after every successful read, whatever the file held for band 0.
        legend.Bands[0].Lower = kLegendBottomLower;
        return true;
    }
    // The default legend: the installation colours (or the colours in memory when the
    // installation legend cannot be read) on the default bounds. A missing file is made
    // from it; one that exists but cannot be read is left alone.
    const bool exists = QFileInfo::exists(path) || QFileInfo(path).isSymLink();
    if (exists)
        utils::MsgDlg(QStringLiteral("Файл цветовой шкалы %1 не читается.\n"
                                     "Установлена шкала по умолчанию.")
                          .arg(QFileInfo(path).fileName()),
                      utils::mtWarning, utils::mbOK);
    TColorLegend installed = legend;
    // The installation file is skipped when it is the same file as the legend, so a broken legend
    // file is never read twice as its own default.
    if (QFileInfo(defPath).absoluteFilePath() != QFileInfo(path).absoluteFilePath() &&
        ReadLegendBytes(defPath, installed)) {
        for (int i = 0; i < kColorBandCount; ++i)
            legend.Bands[i].Color = installed.Bands[i].Color;
    }
    SetDefaultLegendBounds(legend);
    // Only a missing file is created; its write result is not reported, and the load still returns
    // false.
    if (!exists)
        WriteLegendFile(path, legend);
    return false;
}

bool LoadColorLegend(const QString& path)
{
    // The installation legend is looked for in the legend file's own directory, not in the current
    // directory.
    const QString defPath = QFileInfo(path).absoluteDir().filePath(kColorLegendDefFileName);
    return LoadColorLegend(ColorLegend, path, defPath);
}

bool SaveColorLegend(const TColorLegend& legend, const QString& path)
{
    return WriteLegendFile(path, legend);
}

bool SaveColorLegend(const QString& path)
{
    return SaveColorLegend(ColorLegend, path);
}

uint32_t TemperatureColor(const TColorLegend& legend, double t)
{
    // Example: -127.6 rounds to -128 and gives the no-data grey, as does NaN.
    if (std::isnan(t) || utils::RoundToInt(t) == int(kNoDataTemperature))
        return kNoDataColor;
    // With the default bounds, t=2 passes band 0 (Upper -5) and band 1 (Upper 0) and takes band 2
    // (Upper 5); t=100 falls through to band 15.
    for (const TColorBand& band : legend.Bands) {
        if (band.Upper > t)
            return band.Color;
    }
    return legend.Bands[kColorBandCount - 1].Color;
}

uint32_t TemperatureColor(double t)
{
    return TemperatureColor(ColorLegend, t);
}

QString ColorBandText(const TColorBand& band)
{
    return QStringLiteral("%1...%2 °C").arg(band.Lower).arg(band.Upper);
}

int ApplyLegendBoundary(TColorLegend& legend, int i, double v)
{
    if (i < 1 || i >= kColorBandCount)
        return 0;
    TColorBand& below = legend.Bands[i - 1];
    TColorBand& above = legend.Bands[i];
    // The truncated value must stay strictly inside too, or a band would become empty.
    const int boundary = utils::TruncToInt(v);
    // Example, with band 1 {-5,0} and band 2 {0,5}: applying 3.7 at i=2 moves both bands to 3 and
    // returns 3. A value at 0.5 over a band that starts at 0 is refused, because it truncates to
    // that band's Lower.
    if (below.Lower < v && v < above.Upper && below.Lower < boundary && boundary < above.Upper) {
        below.Upper = int16_t(boundary);
        above.Lower = int16_t(boundary);
    }
    // On refusal this is the unchanged boundary, so the editor can show the value actually in
    // force.
    return above.Lower;
}

} // namespace ws
