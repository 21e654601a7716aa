#pragma once
// MapLabel.dat, written by the plant editor: the free texts of the plant map and the
// captions of its frames (screens). An optional signature "MLD" is followed by records
// of 84 bytes; without it the file is records of 64 bytes from offset 0. A record:
//   0 u32 font colour, 4 char[16] font name, 20 u32 label colour, 24 i32 font size,
//   28 u8 style (bold, italic, underline, strike-out), 29 u8 kind (0 label, 1 caption),
//   32 i16 frame (kind 0) or i32 tab index (kind 1), 36 i16 left, 38 i16 width,
//   40 i16 top, 42 i16 height, 44 text (20 or 40 bytes), code page 1251.
// Texts are cut at their first zero byte and never read beyond their field.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace ws {

constexpr int kMapLabelOldRecordSize = 64;
constexpr int kMapLabelRecordSize = 84;
constexpr int kMaxMapLabels = 32;
constexpr int kMaxFrameTabs = 16; // the frames the settings know (MapScale1..16)
constexpr int kMinLabelFontSize = 6;
constexpr int kMaxLabelFontSize = 72;

enum MapLabelStyle : uint8_t
{
    mlsBold = 1,
    mlsItalic = 2,
    mlsUnderline = 4,
    mlsStrikeOut = 8
};

struct MapLabelRecord
{
    uint32_t FontColor = 0;
    QString FontName;
    uint32_t LabelColor = 0;
    int FontSize = 8; // points, within kMinLabelFontSize..kMaxLabelFontSize
    uint8_t Style = 0;
    int Frame = -1; // -1: every frame
    int Left = 0;
    int Width = 0; // 0: from the text
    int Top = 0;
    int Height = 0; // 0: from the text
    QString Text;
};

struct FrameCaptionRecord
{
    int TabIndex = 0; // 0..15
    QString Text;
};

struct MapLabelFileData
{
    int RecordSize = kMapLabelRecordSize;
    std::vector<MapLabelRecord> Labels;       // at most kMaxMapLabels, in file order
    std::vector<FrameCaptionRecord> Captions; // in file order
};

// The labels and captions of the file's bytes. Records of other kinds, captions whose
// tab index lies outside 0..15, label records beyond the 32nd and a partial record at
// the end are left out; font sizes are clamped into 6..72 points.
MapLabelFileData ParseMapLabelFile(const QByteArray& bytes);
// The file's contents; nothing when it does not exist or cannot be read.
std::optional<MapLabelFileData> ReadMapLabelFile(const QString& path);

// The frame tab texts after the captions: tabs "Экран " + number are appended up to
// each caption's index, which then takes the caption's text.
QStringList ApplyFrameCaptions(QStringList tabs, const std::vector<FrameCaptionRecord>& captions);

} // namespace ws
