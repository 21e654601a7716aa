/*
 * Tests reading the binary map-label file and turning it into label widgets and tab captions. Rec
 * and Record build one record byte by byte at the offsets the parser reads, and SignedFile puts
 * the signature in front. Each test feeds those bytes to ParseMapLabelFile, to ApplyFrameCaptions,
 * or, through a file on disk, to LoadMapLabels. Records of kind 0 become labels and kind 1 become
 * captions for the frame tabs; the case tested with kind 2 gives neither.
 */
#include "workstation/ui/MapLabel.h"
#include "platform/Cp1251.h"
#include "support/FileBytes.h"
#include "workstation/model/MapLabelFile.h"
#include "workstation/ui/LabelColor.h"

#include <QFile>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstring>
#include <gtest/gtest.h>

using namespace ws;

namespace {

// One record as the plant editor writes it; texts are written without any cut, so a
// test can make them fill their field with no terminator.
struct Rec
{
    // With kind 1 the record is a caption and frameOrTab is a tab index; otherwise frameOrTab is
    // the label's frame, which LoadMapLabels keeps as -1 for the default.
    uint8_t kind = 0;
    int32_t fontSize = 10;
    int32_t frameOrTab = -1;
    int16_t left = 10, width = 0, top = 20, height = 0;
    QByteArray fontName = "Arial";
    QByteArray text = "Склад";
    uint32_t labelColor = kLabelTransparent;
    uint8_t style = 0;
};

// Fills size bytes: font colour at 0, a 16-byte font name at 4, label colour at 20, size at 24,
// style and kind at 28 and 29, and the frame at 32 (4 bytes for a caption, 2 for a label). Left,
// width, top and height follow at 36 to 42, and the text runs from 44 to the end: 40 bytes in an
// 84-byte record, 20 in a 64-byte one.
QByteArray Record(const Rec& r, int size)
{
    QByteArray b(size, '\0');
    char* p = b.data();
    qToLittleEndian<uint32_t>(0x0000FF, p);
    std::memcpy(p + 4, r.fontName.constData(), std::min<qsizetype>(16, r.fontName.size()));
    qToLittleEndian<uint32_t>(r.labelColor, p + 20);
    qToLittleEndian<int32_t>(r.fontSize, p + 24);
    p[28] = char(r.style);
    p[29] = char(r.kind);
    if (r.kind == 1)
        qToLittleEndian<int32_t>(r.frameOrTab, p + 32);
    else
        qToLittleEndian<int16_t>(int16_t(r.frameOrTab), p + 32);
    qToLittleEndian<int16_t>(r.left, p + 36);
    qToLittleEndian<int16_t>(r.width, p + 38);
    qToLittleEndian<int16_t>(r.top, p + 40);
    qToLittleEndian<int16_t>(r.height, p + 42);
    // The text is stored as CP1251. A leading \x01 marks raw bytes to copy as they are, which lets
    // a case fill the field with no terminator.
    const QByteArray text =
        r.text.startsWith('\x01') ? r.text.mid(1) : platform::ToCp1251(QString::fromUtf8(r.text));
    // Copying stops at the record's end, so a long text is cut there with no terminator.
    std::memcpy(p + 44, text.constData(), std::min<qsizetype>(size - 44, text.size()));
    return b;
}

QByteArray SignedFile(const std::vector<Rec>& recs)
{
    // A file with the signature is read as records of kMapLabelRecordSize, 84 bytes; bytes without
    // it are read as 64-byte records.
    QByteArray b = "MLD";
    for (const Rec& r : recs)
        b += Record(r, kMapLabelRecordSize);
    return b;
}

TEST(MapLabelFile, ReadsBothRecordFormsWithTheirTextFields)
{
    Rec label;
    label.text = "Силкорпус №1 - северная галерея"; // 31 characters: too long for 20 bytes
    label.style = mlsBold | mlsUnderline;
    label.frameOrTab = 2;
    label.width = 120;

    const auto withSignature = ParseMapLabelFile(SignedFile({label}));
    ASSERT_EQ(withSignature.Labels.size(), 1u);
    const MapLabelRecord& l = withSignature.Labels[0];
    EXPECT_EQ(withSignature.RecordSize, 84);
    EXPECT_EQ(l.Text, "Силкорпус №1 - северная галерея");
    EXPECT_EQ(l.FontName, "Arial");
    EXPECT_EQ(l.FontColor, 0x0000FFu);
    EXPECT_EQ(l.Frame, 2);
    EXPECT_EQ(l.Width, 120);
    EXPECT_EQ(l.Style, mlsBold | mlsUnderline);

    // The 31 CP1251 bytes fit the signed record's 40-byte field but are cut to 20 in the older
    // form.
    const auto old = ParseMapLabelFile(Record(label, kMapLabelOldRecordSize));
    ASSERT_EQ(old.Labels.size(), 1u);
    EXPECT_EQ(old.RecordSize, 64);
    EXPECT_EQ(old.Labels[0].Text, "Силкорпус №1 - север"); // the first 20 bytes
}

TEST(MapLabelFile, BadValuesAreBoundedClampedOrLeftOut)
{
    struct Case
    {
        const char* what;
        Rec rec;
        int labels;   // labels read
        int captions; // captions read
        int fontSize; // of the label, when one is read
        QString text;
        QString fontName;
    };
    auto rec = [](auto change) {
        Rec r;
        change(r);
        return r;
    };
    const QByteArray full40(40, 'A');
    // Font sizes are held to 6..72: 0 and -12 give 6, and 1000 gives 72. A text or font name that
    // fills its field is read to the field's end, 40 and 16 bytes. Caption tabs 0 to 15 are kept,
    // while 16, -1 and 2^31-1 are dropped. Negative sizes still give a label, with width and
    // height of at least 0.
    const Case cases[] = {
        {"plain", Rec{}, 1, 0, 10, "Склад", "Arial"},
        {"size 0", rec([](Rec& r) { r.fontSize = 0; }), 1, 0, 6, "Склад", "Arial"},
        {"size -12", rec([](Rec& r) { r.fontSize = -12; }), 1, 0, 6, "Склад", "Arial"},
        {"size 1000", rec([](Rec& r) { r.fontSize = 1000; }), 1, 0, 72, "Склад", "Arial"},
        {"text without terminator", rec([&](Rec& r) { r.text = '\x01' + full40; }), 1, 0, 10,
         QString(40, 'A'), "Arial"},
        {"font name without terminator", rec([](Rec& r) { r.fontName = "ABCDEFGHIJKLMNOPQRST"; }),
         1, 0, 10, "Склад", "ABCDEFGHIJKLMNOP"},
        {"kind 2", rec([](Rec& r) { r.kind = 2; }), 0, 0, 0, {}, {}},
        {"tab 0",
         rec([](Rec& r) {
             r.kind = 1;
             r.frameOrTab = 0;
         }),
         0,
         1,
         0,
         {},
         {}},
        {"tab 15",
         rec([](Rec& r) {
             r.kind = 1;
             r.frameOrTab = 15;
         }),
         0,
         1,
         0,
         {},
         {}},
        {"tab 16",
         rec([](Rec& r) {
             r.kind = 1;
             r.frameOrTab = 16;
         }),
         0,
         0,
         0,
         {},
         {}},
        {"tab -1",
         rec([](Rec& r) {
             r.kind = 1;
             r.frameOrTab = -1;
         }),
         0,
         0,
         0,
         {},
         {}},
        {"tab 2^31-1",
         rec([](Rec& r) {
             r.kind = 1;
             r.frameOrTab = 0x7FFFFFFF;
         }),
         0,
         0,
         0,
         {},
         {}},
        {"negative width", rec([](Rec& r) {
             r.width = -50;
             r.height = -3;
         }),
         1, 0, 10, "Склад", "Arial"},
    };
    for (const Case& c : cases) {
        const auto data = ParseMapLabelFile(SignedFile({c.rec}));
        ASSERT_EQ(int(data.Labels.size()), c.labels) << c.what;
        EXPECT_EQ(int(data.Captions.size()), c.captions) << c.what;
        if (c.labels == 1) {
            EXPECT_EQ(data.Labels[0].FontSize, c.fontSize) << c.what;
            EXPECT_EQ(data.Labels[0].Text, c.text) << c.what;
            EXPECT_EQ(data.Labels[0].FontName, c.fontName) << c.what;
            EXPECT_GE(data.Labels[0].Width, 0) << c.what;
            EXPECT_GE(data.Labels[0].Height, 0) << c.what;
        }
    }
}

TEST(MapLabelFile, KeepsThirtyTwoLabelsAndIgnoresAPartialRecord)
{
    // With 33 labels plus one caption, only the first 32 labels are kept, yet the caption after
    // the 33rd is still read. The trailing 83 bytes, one short of a record, are ignored.
    std::vector<Rec> recs(33);
    for (int i = 0; i < 33; ++i)
        recs[size_t(i)].text = QByteArray::number(i);
    Rec caption;
    caption.kind = 1;
    caption.frameOrTab = 1;
    caption.text = "Склады";
    recs.push_back(caption); // captions are not counted against the labels
    QByteArray bytes = SignedFile(recs) + Record(Rec{}, kMapLabelRecordSize).left(83);
    const auto data = ParseMapLabelFile(bytes);
    ASSERT_EQ(data.Labels.size(), 32u);
    EXPECT_EQ(data.Labels.back().Text, "31");
    ASSERT_EQ(data.Captions.size(), 1u);
    EXPECT_EQ(data.Captions[0].Text, "Склады");
}

TEST(MapLabelFile, CaptionsAppendNumberedTabsUpToTheirIndex)
{
    // A caption at index 3 fills the gap with tabs numbered from 1, "Экран 2" and "Экран 3". Index
    // 0 renames the first tab, and 16 is out of range and changes nothing.
    const QStringList tabs = ApplyFrameCaptions({"Силкорпус №1"}, {{3, "Мельница"}});
    EXPECT_EQ(tabs, (QStringList{"Силкорпус №1", "Экран 2", "Экран 3", "Мельница"}));
    EXPECT_EQ(ApplyFrameCaptions({"Силкорпус №1"}, {{0, "Корпус А"}}), QStringList{"Корпус А"});
    EXPECT_EQ(ApplyFrameCaptions({"A"}, {{16, "Лишний"}}), QStringList{"A"});
}

TEST(MapLabels, LoadMakesHiddenLabelsOnTheMapAndCaptionsTheTabs)
{
    Rec wrapped;
    wrapped.text = "Очень длинная надпись на карте";
    wrapped.width = 120;
    wrapped.labelColor = 0x00FFFF;
    Rec transparent;
    transparent.frameOrTab = 1;
    transparent.left = 300;
    Rec caption;
    caption.kind = 1;
    caption.frameOrTab = 2;
    caption.text = "Склады";

    QTemporaryDir dir;
    const QString path = dir.filePath("MapLabel.dat");
    ASSERT_NO_FATAL_FAILURE(
        testsupport::WriteFileBytes(path, SignedFile({wrapped, transparent, caption})));
    QWidget map;
    map.resize(800, 600);
    QTabBar tabs;
    tabs.addTab("Силкорпус №1");
    // Two labels come back in file order. The one caption, for tab 2, also adds a numbered "Экран
    // 2" before it.
    const auto labels = LoadMapLabels(path, map, tabs, QPoint(0, 5));
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(tabs.count(), 3);
    EXPECT_EQ(tabs.tabText(1), "Экран 2");
    EXPECT_EQ(tabs.tabText(2), "Склады");

    const TMapLabel* a = labels[0];
    EXPECT_EQ(a->parentWidget(), &map);
    EXPECT_TRUE(a->isHidden());
    EXPECT_EQ(a->Frame, -1);
    EXPECT_EQ(a->geometry().topLeft(), QPoint(10, 15)); // top 20 less the scroll of 5
    // A fixed width of 120 turns on word wrap, the coloured ground fills, and the text is centred.
    // b, with width 0, takes the width of its text instead and keeps a transparent ground.
    EXPECT_EQ(a->width(), 120);
    EXPECT_TRUE(a->wordWrap());
    EXPECT_GT(a->height(), a->fontMetrics().height()); // wrapped onto more lines
    EXPECT_TRUE(a->autoFillBackground());
    EXPECT_EQ(a->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);

    const TMapLabel* b = labels[1];
    EXPECT_EQ(b->Frame, 1);
    EXPECT_FALSE(b->wordWrap());
    EXPECT_FALSE(b->autoFillBackground()); // transparent
    EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance("Склад"));

    // No file: nothing, the tabs as they were.
    QTabBar other;
    other.addTab("Силкорпус №1");
    EXPECT_TRUE(LoadMapLabels(dir.filePath("none.dat"), map, other).empty());
    EXPECT_EQ(other.count(), 1);
}

} // namespace
