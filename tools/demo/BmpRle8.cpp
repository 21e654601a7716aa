/*
 * Builds a BI_RLE8 bitmap file in memory. The image is first reduced to an 8-bit palette.
 * EncodeRows then turns each row, bottom row first, into count/index pairs closed by end-of-line
 * and end-of-bitmap markers. EncodeBmpRle8 puts the 14-byte file header, the 40-byte info header
 * and the palette in front. The header's file size and data size come from the encoded pixel
 * bytes, so the rows are encoded before any header field is written.
 */
#include "tools/demo/BmpRle8.h"

#include "platform/LittleEndian.h"

namespace demo {

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr quint32 kBiRle8 = 1;

// Uses encoded runs only: every pair is a count of 1..255 and a palette index, so a row without
// repeats costs two bytes per pixel.
QByteArray EncodeRows(const QImage& indexed)
{
    QByteArray pixels;
    // Rows go from the last scan line to the first, matching the positive height written in the
    // header.
    for (int y = indexed.height() - 1; y >= 0; --y) {
        const uchar* row = indexed.constScanLine(y);
        for (int x = 0; x < indexed.width();) {
            int run = 1;
            // The count must fit in one byte, so a run of 600 equal pixels becomes the pairs 255,
            // 255 and 90.
            while (x + run < indexed.width() && run < 255 && row[x + run] == row[x])
                ++run;
            pixels.append(char(run));
            pixels.append(char(row[x]));
            x += run;
        }
        // A count never starts at 0 because run starts at 1, so the 0,0 and 0,1 markers cannot be
        // mistaken for runs.
        pixels.append('\0').append('\0'); // end of line
    }
    pixels.append('\0').append('\1'); // end of bitmap
    return pixels;
}

} // namespace

QByteArray EncodeBmpRle8(const QImage& image)
{
    // Threshold dithering instead of error diffusion keeps flat areas on one palette index, which
    // keeps the runs long.
    const QImage indexed = image.convertToFormat(
        QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither | Qt::PreferDither);
    const QList<QRgb> colours = indexed.colorTable();
    const QByteArray pixels = EncodeRows(indexed);
    const quint32 paletteSize = quint32(colours.size()) * 4;
    // Pixel data starts after both headers and the palette; with 256 colours that is 14 + 40 +
    // 1024 = 1078.
    const quint32 offset = kFileHeaderSize + kInfoHeaderSize + paletteSize;

    QByteArray out;
    out.append("BM");
    platform::AppendLE<quint32>(out, offset + quint32(pixels.size()));
    platform::AppendLE<quint32>(out, 0);
    platform::AppendLE<quint32>(out, offset);
    platform::AppendLE<quint32>(out, kInfoHeaderSize);
    platform::AppendLE<quint32>(out, quint32(indexed.width()));
    platform::AppendLE<quint32>(out, quint32(indexed.height())); // positive: bottom-up
    platform::AppendLE<quint16>(out, 1);                         // planes
    platform::AppendLE<quint16>(out, 8);                         // bits per pixel
    platform::AppendLE<quint32>(out, kBiRle8);
    platform::AppendLE<quint32>(out, quint32(pixels.size()));
    platform::AppendLE<quint32>(out, 2835); // 72 dpi
    platform::AppendLE<quint32>(out, 2835);
    // Colours used equals the palette length; the following 0 for important colours marks all of
    // them as important.
    platform::AppendLE<quint32>(out, quint32(colours.size()));
    platform::AppendLE<quint32>(out, 0);
    for (QRgb c : colours) { // blue, green, red, reserved
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
        out.append('\0');
    }
    out.append(pixels);
    return out;
}

} // namespace demo
