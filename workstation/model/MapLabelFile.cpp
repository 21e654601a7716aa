/*
 * Reads the plant editor's label file into labels and frame captions, and renames frame tabs from
 * those captions. ParseMapLabelFile picks the record size from the optional signature, walks whole
 * records and sorts them by their kind byte. ReadMapLabelFile only opens the file and parses its
 * bytes. ApplyFrameCaptions is applied afterwards to a tab list.
 */
#include "workstation/model/MapLabelFile.h"

#include "platform/Cp1251.h"

#include "platform/RegularFile.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>

namespace ws {

namespace {

constexpr int kSignatureSize = 3;

// The text of a fixed field, up to its first zero byte or the field's end.
QString FieldText(const char* field, int size)
{
    const char* end = std::find(field, field + size, '\0');
    return platform::FromCp1251(field, int(end - field));
}

template <typename T> T Get(const char* at)
{
    return qFromLittleEndian<T>(at);
}

} // namespace

MapLabelFileData ParseMapLabelFile(const QByteArray& bytes)
{
    MapLabelFileData data;
    int offset = 0;
    if (bytes.startsWith("MLD")) {
        data.RecordSize = kMapLabelRecordSize;
        offset = kSignatureSize;
    } else {
        data.RecordSize = kMapLabelOldRecordSize;
    }
    // The text fills the rest of the record: 84 - 44 = 40 bytes with the signature, 64 - 44 = 20
    // without.
    const int textSize = data.RecordSize - 44;
    // The loop test drops a trailing partial record: 3 + 2 * 84 + 10 bytes give two records, and
    // the last 10 bytes are ignored.
    for (; offset + data.RecordSize <= bytes.size(); offset += data.RecordSize) {
        const char* r = bytes.constData() + offset;
        const uint8_t kind = uint8_t(r[29]);
        if (kind == 1) {
            const int index = Get<int32_t>(r + 32);
            if (index < 0 || index >= kMaxFrameTabs)
                continue;
            data.Captions.push_back({index, FieldText(r + 44, textSize)});
        } else if (kind == 0) {
            // Labels past the limit are skipped, but the loop goes on, so later captions are still
            // read.
            if (int(data.Labels.size()) >= kMaxMapLabels)
                continue;
            MapLabelRecord label;
            label.FontColor = Get<uint32_t>(r + 0);
            label.FontName = FieldText(r + 4, 16);
            label.LabelColor = Get<uint32_t>(r + 20);
            label.FontSize = std::clamp(Get<int32_t>(r + 24), kMinLabelFontSize, kMaxLabelFontSize);
            // Only the four MapLabelStyle bits are kept.
            label.Style = uint8_t(r[28]) & 0x0F;
            label.Frame = Get<int16_t>(r + 32);
            label.Left = Get<int16_t>(r + 36);
            // A negative size has no meaning: it is taken as "from the text".
            label.Width = std::max<int>(0, Get<int16_t>(r + 38));
            label.Top = Get<int16_t>(r + 40);
            label.Height = std::max<int>(0, Get<int16_t>(r + 42));
            label.Text = FieldText(r + 44, textSize);
            data.Labels.push_back(label);
        }
    }
    return data;
}

std::optional<MapLabelFileData> ReadMapLabelFile(const QString& path)
{
    QFile file(path);
    if (!platform::OpenRegularFile(file, QIODevice::ReadOnly))
        return std::nullopt;
    return ParseMapLabelFile(file.readAll());
}

QStringList ApplyFrameCaptions(QStringList tabs, const std::vector<FrameCaptionRecord>& captions)
{
    for (const FrameCaptionRecord& caption : captions) {
        if (caption.TabIndex < 0 || caption.TabIndex >= kMaxFrameTabs)
            continue;
        // With two tabs and index 4, "Экран 3", "Экран 4" and "Экран 5" are appended, and then
        // index 4 takes the caption.
        while (tabs.size() <= caption.TabIndex)
            tabs.append(QStringLiteral("Экран %1").arg(tabs.size() + 1));
        tabs[caption.TabIndex] = caption.Text;
    }
    return tabs;
}

} // namespace ws
