#pragma once
// The row of device boxes the main form paints beside its label "Подключены устройства:":
// one rounded box per configured device with its bus address, coloured by its state and
// tagged with a short model name (utils::ModelTag).

#include "link/engine/DeviceTable.h"

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>

class QFontMetrics;
class QPainter;

namespace zuk {

constexpr int kDeviceBoxSize = 25;
constexpr int kDeviceBoxStep = 28;
constexpr int kDeviceRowHeight = 30;
constexpr int kDeviceBoxesPerRow = 16; // with more than 19 devices

// Top-left corner of device i's box. label is the geometry of the label the row follows:
// the first box sits 2 pixels right of it; with more than 19 devices every 16th box
// starts a new row at the label's left edge, 30 pixels lower.
QPoint DeviceBoxOrigin(int i, int count, const QRect& label);

// The area the boxes of `count` devices cover (empty for none).
QRect DeviceRowRect(int count, const QRect& label);

// Fill colour as a platform colour number: red for a negative state, yellow for a device
// that is initialising, lime otherwise.
int DeviceBoxColor(int16_t state);

// Where a box's two texts stand: the baseline origins of the model tag (top left) and
// of the address (centred, under the tag), for the fonts they are drawn in. Both stay
// inside the box's border and clear of each other.
struct DeviceBoxText
{
    QPoint Tag;
    QPoint Address;
};
DeviceBoxText PlaceDeviceBoxText(QPoint box, const QString& address,
                                 const QFontMetrics& addressFont, const QString& tag,
                                 const QFontMetrics& tagFont);
// The fonts of the address and of the tag.
QFont DeviceAddressFont();
QFont DeviceTagFont();

// Paints every configured device's box, or only those that reach `dirty` when it is not
// empty.
void PaintDeviceRow(QPainter& painter, const DeviceTable& table, const QRect& label,
                    const QRect& dirty = QRect());
// Where device i's box and its texts are drawn.
QRect DeviceBoxArea(int i, int count, const QRect& label);

} // namespace zuk
