#pragma once
// Bitmap files in 8-bit run-length encoding (BI_RLE8): the demo's drawn pictures are
// large flat areas, which this form stores in a small fraction of a plain bitmap's size,
// and every bitmap reader of the platforms the programs run on understands it.

#include <QByteArray>
#include <QImage>

namespace demo {

// The file's bytes: the image reduced to at most 256 colours (without error diffusion,
// which would break the runs), rows bottom-up, encoded runs only.
QByteArray EncodeBmpRle8(const QImage& image);

} // namespace demo
