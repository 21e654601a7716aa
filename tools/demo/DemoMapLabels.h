#pragma once
// The map labels file MapLabel.dat of the demo: the captions of the map screens' tabs
// and the free texts on the map (buildings, railway, road).
//
// Layout written: the signature "MLD", then records of 84 bytes, little-endian: font
// colour u32, font name (16 bytes, zero-terminated), label colour u32 (0x1FFFFFFF
// transparent), font size i32, style u8 (bit 0 bold), kind u8 (0 label, 1 tab caption),
// 2 unused bytes, then for a label its screen as i16 (-1 every screen) and 2 unused
// bytes, for a caption its tab index as i32; left, width, top, height as i16; the text
// in code page 1251 in 40 bytes, zero-terminated.

#include "tools/demo/DemoPlant.h"

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>
#include <cstdint>

namespace demo {

struct MapLabelRecord
{
    enum Kind : uint8_t
    {
        Label = 0,
        TabCaption = 1
    };
    uint32_t fontColor = 0; // 0x00BBGGRR
    QString fontName = QStringLiteral("Arial");
    uint32_t labelColor = 0x1FFFFFFF; // transparent
    int32_t fontSize = 10;
    bool bold = false;
    Kind kind = Label;
    int frameOrTab = -1; // a label's screen (-1 every screen) or a caption's tab index
    QRect bounds;        // in pixels of the unscrolled map
    QString text;
};

constexpr int kMapLabelRecordSize = 84;
constexpr int kMapLabelTextSize = 40;
constexpr int kMapLabelFontNameSize = 16;

// The file's bytes. Texts and font names longer than their fields are cut so that the
// terminating zero always fits.
QByteArray EncodeMapLabels(const QList<MapLabelRecord>& records);

QList<MapLabelRecord> DemoMapLabels(const QList<DemoObject>& objects);

} // namespace demo
