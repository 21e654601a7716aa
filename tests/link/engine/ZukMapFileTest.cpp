// ZUK-Map.dat: the byte layout, round trips, the older short form's upgrade, and which
// saves create a missing file.

#include "link/engine/ZukMapFile.h"

#include "support/FileBytes.h"
#include "support/NamedPipe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace zuk;

namespace {

// Every field of every record gets a value of its own.
ZukMapImage SampleImage()
{
    // Records are numbered from 1 through record(a). The formulas give numbers in -1..1098, types
    // in 0..5, grads in 0..2, and Rc values a + k/8, so no two records hold the same values.
    ZukMapImage image;
    for (int a = 1; a <= kMapRecords; ++a) {
        ZukMapRecord& r = *image.record(a);
        for (int k = 0; k < kMapChannels; ++k) {
            r.numbers[k] = static_cast<int16_t>((a * 7 + k) % 1100 - 1);
            r.types[k] = static_cast<uint8_t>((a + k) % 6);
            r.grads[k] = static_cast<uint8_t>((a + 2 * k) % 3);
        }
        for (int k = 0; k < kMapRcChannels; ++k)
            r.rc[k] = a + k / 8.0;
        // This recomputes the record's flag and count from its fields; the layout test shows
        // recount(7) with two numbers set writing flag 7 and count 2.
        r.recount(a);
    }
    return image;
}

// Because ASSERT is used inside a helper, it stops at the first differing record; the record
// number is streamed into the message.
void ExpectSameImage(const ZukMapImage& x, const ZukMapImage& y)
{
    for (int a = 1; a <= kMapRecords; ++a) {
        const ZukMapRecord& p = *x.record(a);
        const ZukMapRecord& q = *y.record(a);
        ASSERT_EQ(p.flag, q.flag) << a;
        ASSERT_EQ(p.count, q.count) << a;
        ASSERT_EQ(p.numbers, q.numbers) << a;
        ASSERT_EQ(p.types, q.types) << a;
        ASSERT_EQ(p.grads, q.grads) << a;
        ASSERT_EQ(p.rc, q.rc) << a;
    }
}

class ZukMapFileTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Path() const { return dir.filePath(kMapFileName); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(ZukMapFileTest, RecordsLieAtTheirOffsetsLittleEndian)
{
    ZukMapImage image;
    ZukMapRecord& r = *image.record(7);
    r.numbers.fill(-1);
    r.numbers[0] = 0x0123;
    r.numbers[35] = 1023;
    r.types[1] = 4;
    r.grads[35] = 2;
    r.rc[11] = 174.3;
    r.recount(7);
    const QByteArray b = MapImageToBytes(image);
    // 59774 is 247 records of 242 bytes each: flag 1, count 1, 36 two-byte numbers at +2, 36 types
    // at +74, 36 grads at +110, and 12 doubles of Rc at +146.
    ASSERT_EQ(b.size(), 59774);
    // Record 7 is the seventh, so it starts at index 6 times 242.
    const int at = 6 * 242;
    EXPECT_EQ(uint8_t(b[at]), 7);
    EXPECT_EQ(uint8_t(b[at + 1]), 2);
    EXPECT_EQ(uint8_t(b[at + 2]), 0x23);
    EXPECT_EQ(uint8_t(b[at + 3]), 0x01);
    // numbers[35] lies at +2 + 35×2 = +72, and numbers[1], still -1, at +4.
    EXPECT_EQ(qFromLittleEndian<int16_t>(b.constData() + at + 2 + 70), 1023);
    EXPECT_EQ(qFromLittleEndian<int16_t>(b.constData() + at + 4), -1);
    EXPECT_EQ(uint8_t(b[at + 74 + 1]), 4);
    EXPECT_EQ(uint8_t(b[at + 110 + 35]), 2);
    // rc[11] is 11×8 = 88 bytes into the Rc block.
    EXPECT_EQ(qFromLittleEndian<double>(b.constData() + at + 146 + 88), 174.3);
    // The byte at +242 is record 8's flag, still zero.
    EXPECT_EQ(uint8_t(b[at + 242]), 0); // record 8 untouched
}

TEST_F(ZukMapFileTest, SaveAndLoadGiveTheSameImage)
{
    const ZukMapImage image = SampleImage();
    const MapSaveResult saved = SaveZUKMap(image, Path(), true);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    EXPECT_TRUE(saved.written);
    EXPECT_EQ(QFileInfo(Path()).size(), 59774);

    ZukMapImage loaded;
    ASSERT_EQ(LoadZUKMap(loaded, Path()), MapLoadResult::Loaded);
    ExpectSameImage(loaded, image);
    // Nothing but the map is left in the folder (the temporary file is renamed).
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{kMapFileName});
}

TEST_F(ZukMapFileTest, TheOlderFormIsUpgradedWithRc174_3)
{
    // The older file: the same records without the 96 bytes of Rc.
    const ZukMapImage sample = SampleImage();
    const QByteArray full = MapImageToBytes(sample);
    QByteArray old;
    // This keeps the first 146 bytes of each 242-byte record, dropping the 12 Rc doubles; 247 ×
    // 146 = 36062.
    for (int a = 0; a < kMapRecords; ++a)
        old += full.mid(a * 242, 146);
    ASSERT_EQ(old.size(), 36062);
    testsupport::WriteFileBytes(Path(), old);

    ZukMapImage image;
    ASSERT_EQ(LoadZUKMap(image, Path()), MapLoadResult::Loaded);
    for (int a = 1; a <= kMapRecords; ++a) {
        const ZukMapRecord& r = *image.record(a);
        EXPECT_EQ(r.numbers, sample.record(a)->numbers) << a;
        EXPECT_EQ(r.types, sample.record(a)->types) << a;
        EXPECT_EQ(r.grads, sample.record(a)->grads) << a;
        for (double rc : r.rc)
            ASSERT_EQ(rc, 174.3) << a;
    }
    // The file already exists, so a save that is not explicit still writes it, now at the full
    // length.
    ASSERT_TRUE(SaveZUKMap(image, Path(), false).written);
    EXPECT_EQ(QFileInfo(Path()).size(), 59774);
    ZukMapImage again;
    LoadZUKMap(again, Path());
    ExpectSameImage(again, image);
}

TEST_F(ZukMapFileTest, OtherLengthsOverlayTheImage)
{
    // A file cut inside record 2 changes record 1 and the fields of record 2 it covers.
    const ZukMapImage sample = SampleImage();
    // 252 bytes cover record 1 in full, then record 2's flag, count and numbers[0..3] (2 + 4×2 =
    // 10 bytes).
    testsupport::WriteFileBytes(Path(), MapImageToBytes(sample).left(242 + 10));
    ZukMapImage image;
    // These values preset the image, so the checks below show which fields the short file replaced
    // and which it left alone.
    image.record(2)->numbers.fill(55);
    image.record(3)->flag = 9;
    ASSERT_EQ(LoadZUKMap(image, Path()), MapLoadResult::Loaded);
    EXPECT_EQ(image.record(1)->rc, sample.record(1)->rc);
    EXPECT_EQ(image.record(2)->numbers[3], sample.record(2)->numbers[3]);
    EXPECT_EQ(image.record(2)->numbers[4], 55);
    EXPECT_EQ(image.record(3)->flag, 9);
}

TEST_F(ZukMapFileTest, LoadsAReadOnlyFileAndLeavesTheImageWhenMissing)
{
    const ZukMapImage sample = SampleImage();
    ASSERT_TRUE(SaveZUKMap(sample, Path(), true).written);
    // Only read permission is left, so the load must not need write access.
    QFile::setPermissions(Path(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    ZukMapImage image;
    EXPECT_EQ(LoadZUKMap(image, Path()), MapLoadResult::Loaded);
    ExpectSameImage(image, sample);

    ZukMapImage untouched = SampleImage();
    // A missing file returns Missing and leaves the image exactly as it was before the call.
    EXPECT_EQ(LoadZUKMap(untouched, dir.filePath("none.dat")), MapLoadResult::Missing);
    ExpectSameImage(untouched, sample);
}

TEST_F(ZukMapFileTest, APipeInTheMapsPlaceFailsAsAnUnreadableFile)
{
    ASSERT_TRUE(testsupport::MakeNamedPipe(Path()));
    const ZukMapImage sample = SampleImage();
    ZukMapImage image = sample;
    MapLoadResult result = MapLoadResult::Loaded;
    // A FIFO opened for reading can block, so ReturnsWithin checks that the load gives up promptly
    // and reports Failed.
    EXPECT_TRUE(testsupport::ReturnsWithin(Path(), [&] { result = LoadZUKMap(image, Path()); }));
    EXPECT_EQ(result, MapLoadResult::Failed);
    ExpectSameImage(image, sample);
}

TEST_F(ZukMapFileTest, OnlyAnExplicitSaveCreatesTheFile)
{
    const ZukMapImage image = SampleImage();
    // With no file present, a non-explicit save counts as ok but writes nothing.
    const MapSaveResult automatic = SaveZUKMap(image, Path(), false);
    EXPECT_TRUE(automatic.ok);
    EXPECT_FALSE(automatic.written);
    EXPECT_FALSE(QFile::exists(Path()));

    const MapSaveResult explicitSave = SaveZUKMap(image, Path(), true);
    EXPECT_TRUE(explicitSave.written);
    EXPECT_EQ(testsupport::ReadFileBytes(Path()), MapImageToBytes(image));
}

TEST_F(ZukMapFileTest, AFailedWriteIsReportedAndKeepsTheOldFile)
{
    // The parent folder does not exist, so the save fails and reports an error.
    const MapSaveResult noFolder =
        SaveZUKMap(SampleImage(), dir.filePath("gone/ZUK-Map.dat"), true);
    EXPECT_FALSE(noFolder.ok);
    EXPECT_FALSE(noFolder.error.isEmpty());

    // A folder where the file should be cannot be replaced; it is left as it is.
    ASSERT_TRUE(QDir(dir.path()).mkdir(kMapFileName));
    // A folder already holds the map's name, so the file cannot be put in its place.
    const MapSaveResult blocked = SaveZUKMap(SampleImage(), Path(), true);
    EXPECT_FALSE(blocked.ok);
    EXPECT_FALSE(blocked.error.isEmpty());
    EXPECT_TRUE(QFileInfo(Path()).isDir());
}
