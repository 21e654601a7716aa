/*
 * Lays out and paints the device row. DeviceBoxOrigin places each box, and DeviceRowRect and
 * DeviceBoxArea derive the covered areas from it. PaintDeviceRow draws the boxes whose area meets
 * the dirty rectangle, taking fill colours from DeviceBoxColor and text positions from
 * PlaceDeviceBoxText, with the painter's state saved and restored around the drawing.
 */
#include "link/ui/DeviceRow.h"

#include "utils/ControllerModels.h"
#include "utils/gui/ColorNumber.h"
#include "utils/gui/FontMap.h"

#include <QFontMetrics>
#include <QPainter>

namespace zuk {

QPoint DeviceBoxOrigin(int i, int count, const QRect& label)
{
    // label.right() is the label's last pixel inside, so +1 then +2 leaves a two-pixel gap.
    int x = label.right() + 1 + 2;
    int y = 3;
    for (int k = 1; k <= i; ++k) {
        // With 20 devices, box 16 adds a step, then wraps because 16 % 16 == 0: x returns to
        // label.left() and y becomes 1 * 30 + 3 = 33. With 19 or fewer devices there is no wrap,
        // so box 18 sits at label.right() + 3 + 18 * 28.
        x += kDeviceBoxStep;
        if (count > 19 && k % kDeviceBoxesPerRow == 0) {
            x = label.left();
            y = (k / kDeviceBoxesPerRow) * kDeviceRowHeight + 3;
        }
    }
    return {x, y};
}

QRect DeviceRowRect(int count, const QRect& label)
{
    QRect area;
    // Uniting with an empty rectangle yields the other one, so no devices gives an empty area.
    for (int i = 0; i < count; ++i)
        area |= QRect(DeviceBoxOrigin(i, count, label), QSize(kDeviceBoxSize, kDeviceBoxSize));
    return area;
}

int DeviceBoxColor(int16_t state)
{
    // A negative state wins over the initialising flag.
    if (state < 0)
        return 0x0000FF;
    if (state & StateInitialising)
        return 0x00FFFF;
    return 0x00FF00;
}

QFont DeviceAddressFont()
{
    return utils::MakeFont(QStringLiteral("Arial"), 10, true, false);
}

QFont DeviceTagFont()
{
    return utils::MakeFont(QStringLiteral("Arial"), 7, true, false);
}

DeviceBoxText PlaceDeviceBoxText(QPoint box, const QString& address,
                                 const QFontMetrics& addressFont, const QString& tag,
                                 const QFontMetrics& tagFont)
{
    // The ink of each text, relative to its baseline origin: the tag's ink starts 2 pixels
    // inside the top left corner, the address's ink ends 3 pixels above the bottom edge.
    const QRect tagInk = tagFont.tightBoundingRect(tag);
    const QRect addressInk = addressFont.tightBoundingRect(address);
    DeviceBoxText text;
    // Subtracting the ink's offset from its origin puts the ink itself, not the baseline origin,
    // at the wanted spot. For example, an address ink 15 wide is centred with (25 - 15) / 2 = 5
    // pixels on its left.
    text.Tag = QPoint(box.x() + 2 - tagInk.left(), box.y() + 2 - tagInk.top());
    text.Address = QPoint(box.x() + (kDeviceBoxSize - addressInk.width()) / 2 - addressInk.left(),
                          box.y() + kDeviceBoxSize - 3 - addressInk.bottom());
    return text;
}

QRect DeviceBoxArea(int i, int count, const QRect& label)
{
    // The address and the model tag may reach a little past the box.
    return QRect(DeviceBoxOrigin(i, count, label), QSize(kDeviceBoxSize, kDeviceBoxSize))
        .adjusted(-8, -4, 8, 4);
}

void PaintDeviceRow(QPainter& painter, const DeviceTable& table, const QRect& label,
                    const QRect& dirty)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QFont addressFont = DeviceAddressFont();
    const QFont tagFont = DeviceTagFont();
    for (int i = 0; i < table.count; ++i) {
        // An empty dirty rectangle repaints every box.
        if (!dirty.isEmpty() && !dirty.intersects(DeviceBoxArea(i, table.count, label)))
            continue;
        const ZukDevice& d = table.devices[i];
        const QPoint at = DeviceBoxOrigin(i, table.count, label);
        painter.setPen(Qt::black);
        painter.setBrush(utils::ColorFromNumber(DeviceBoxColor(d.state)));
        painter.drawRoundedRect(QRect(at, QSize(kDeviceBoxSize, kDeviceBoxSize)), 2.5, 2.5);

        const QString address = QString::number(d.address);
        const QString tag = utils::ModelTag(d.model);
        const DeviceBoxText place =
            PlaceDeviceBoxText(at, address, QFontMetrics(addressFont), tag, QFontMetrics(tagFont));
        painter.setFont(addressFont);
        painter.drawText(place.Address, address);
        // A model with an empty tag shows only its address.
        if (!tag.isEmpty()) {
            painter.setFont(tagFont);
            painter.drawText(place.Tag, tag);
        }
    }
    painter.restore();
}

} // namespace zuk
