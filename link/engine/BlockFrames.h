#pragma once
// A block the line delivered whole (bytes that came without a pause) may hold more than one
// frame: an answer with another controller's late frame right behind it. Each frame is
// found by the length its own header gives and its CRC.

#include <QByteArray>
#include <QList>

namespace zuk {

// The frames of `block`, in order, when it is made of whole frames only; otherwise (one frame,
// or any bytes that make none) the block as it is.
QList<QByteArray> SplitBlock(const QByteArray& block);

} // namespace zuk
