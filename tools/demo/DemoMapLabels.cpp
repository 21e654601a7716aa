/*
 * Produces the bytes of MapLabel.dat. DemoMapLabels builds, for each screen from DemoFrames, a tab
 * caption and a bold building name, placed above the outline that BuildingBounds draws. It then
 * adds a railway label and a road label, which keep frameOrTab -1 and so appear on every screen.
 * EncodeMapLabels writes each record as a zero-filled 84-byte block after the "MLD" signature.
 */
#include "tools/demo/DemoMapLabels.h"

#include "platform/Cp1251.h"
#include "platform/LittleEndian.h"
#include "tools/demo/DemoPictures.h"

namespace demo {

namespace {

// Text into a zero-filled field, leaving room for the terminator.
void PutText(QByteArray& out, int at, int size, const QString& text)
{
    // Code page 1251 uses one byte per character, so cutting to size - 1 bytes leaves the field's
    // last byte at the zero it was filled with; a 20-letter font name in the 16-byte field keeps
    // 15 letters.
    const QByteArray bytes = platform::ToCp1251(text).left(size - 1);
    out.replace(at, bytes.size(), bytes);
}

} // namespace

QByteArray EncodeMapLabels(const QList<MapLabelRecord>& records)
{
    QByteArray out("MLD");
    for (const MapLabelRecord& r : records) {
        QByteArray rec(kMapLabelRecordSize, '\0');
        platform::WriteLE<uint32_t>(rec.data(), r.fontColor);
        PutText(rec, 4, kMapLabelFontNameSize, r.fontName);
        platform::WriteLE<uint32_t>(rec.data() + 20, r.labelColor);
        platform::WriteLE<uint32_t>(rec.data() + 24, uint32_t(r.fontSize));
        rec[28] = char(r.bold ? 1 : 0);
        rec[29] = char(r.kind);
        // A label's screen takes only bytes 32..33 and leaves 34..35 zero, while a caption's tab
        // index fills all four bytes.
        if (r.kind == MapLabelRecord::Label)
            platform::WriteLE<int16_t>(rec.data() + 32, int16_t(r.frameOrTab));
        else
            platform::WriteLE<uint32_t>(rec.data() + 32, uint32_t(r.frameOrTab));
        // Coordinates are cut to 16 bits in the order left, width, top, height.
        platform::WriteLE<int16_t>(rec.data() + 36, int16_t(r.bounds.left()));
        platform::WriteLE<int16_t>(rec.data() + 38, int16_t(r.bounds.width()));
        platform::WriteLE<int16_t>(rec.data() + 40, int16_t(r.bounds.top()));
        platform::WriteLE<int16_t>(rec.data() + 42, int16_t(r.bounds.height()));
        PutText(rec, 44, kMapLabelTextSize, r.text);
        out += rec;
    }
    return out;
}

QList<MapLabelRecord> DemoMapLabels(const QList<DemoObject>& objects)
{
    QList<MapLabelRecord> labels;
    const QList<DemoFrame> frames = DemoFrames();
    for (int f = 0; f < frames.size(); ++f) {
        MapLabelRecord caption;
        caption.kind = MapLabelRecord::TabCaption;
        caption.frameOrTab = f;
        caption.text = frames[f].caption;
        labels.append(caption);

        // The building's name above its outline.
        const QRect building = BuildingBounds(f, objects);
        MapLabelRecord name;
        name.frameOrTab = f;
        name.fontColor = 0x404040;
        name.fontSize = 12;
        name.bold = true;
        // The name sits in a 22-pixel strip that ends 4 pixels above the building's top edge and
        // spans the building's width.
        name.bounds = QRect(building.left(), building.top() - 26, building.width(), 22);
        name.text = frames[f].title;
        labels.append(name);
    }

    MapLabelRecord rail;
    rail.fontColor = 0x204060;
    rail.fontSize = 9;
    // With kRailTop 40 this strip runs from y 12 to 30, just above the rails drawn at 40 and 50.
    rail.bounds = QRect(8, kRailTop - 28, 140, 18);
    rail.text = QStringLiteral("Железнодорожный путь");
    labels.append(rail);

    MapLabelRecord road;
    road.fontColor = 0xFFFFFF;
    road.fontSize = 9;
    // This text sits inside the grey road band, 2 pixels below its top edge, which is why it is
    // white.
    road.bounds = QRect(8, kRoadTop + 2, 120, 16);
    road.text = QStringLiteral("Автодорога");
    labels.append(road);
    return labels;
}

} // namespace demo
