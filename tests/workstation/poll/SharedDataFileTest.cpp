/*
 * Reads zuk_data.dat as the link program lays it out: a header of 256 two-byte words, then up to
 * 1024 records of 77 bytes each, so a full file is 512 + 1024 × 77 = 79360 bytes. After Read, the
 * reader exposes the header words and records it found, and counts only whole words and whole
 * records from files that are too short or too long. A missing file makes Read return false and
 * leaves both counts at zero. Changed compares each read with the last one that succeeded.
 */
#include "workstation/poll/SharedDataFile.h"
#include "workstation/support/LayoutDataFile.h"
#include "workstation/support/PollFixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace ws;
using namespace wstest;

namespace {

// Grows the file to size with filler bytes, or cuts it down to size.
void Truncate(const QString& path, qint64 size)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    if (size > file.size()) {
        file.seek(file.size());
        file.write(QByteArray(size - file.size(), char(0x5A)));
    } else {
        ASSERT_TRUE(file.resize(size));
    }
}

} // namespace

// Slots that were never written keep their defaults: header word 0 reads kStateUnchanged, and
// record 13 has number -1 and whole -128. A reading of -2.5 comes back as whole -3 and fraction
// 128, because -3 + 128/256 = -2.5. Sensor 2's status 8 reads as kStatusOpen, and sensor 4, past
// the count of 4, reads as kStatusAbsent.
TEST(SharedDataFileTest, ReadsWhatTheLinkProgramWrites)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("zuk_data.dat");
    DataFileScene scene;
    scene.header[7] = 0x0010;
    scene.header[200] = -1;
    zuk::TSBDataRecord& r = scene.Reading(12, 7, 4, 20.0);
    r.time = 45000.25;
    r.channel = 3;
    r.model = 210;
    r.type = 5;
    r.state = 0x0008;
    scene.SetSensor(12, 1, -2.5);
    scene.SetSensor(12, 2, 0.0, 8);
    scene.Write(path);

    SharedDataFileReader reader;
    ASSERT_TRUE(reader.Read(path));
    ASSERT_EQ(reader.HeaderWordCount(), 256);
    ASSERT_EQ(reader.RecordCount(), 1024);
    EXPECT_EQ(reader.HeaderWord(7), 0x0010);
    EXPECT_EQ(reader.HeaderWord(200), -1);
    EXPECT_EQ(reader.HeaderWord(0), kStateUnchanged);

    const TTSBDataRecord got = reader.Record(12);
    EXPECT_EQ(got.number, 12);
    EXPECT_EQ(got.address, 7);
    EXPECT_EQ(got.model, 210);
    EXPECT_EQ(got.channel, 3);
    EXPECT_EQ(got.type, 5);
    EXPECT_EQ(got.count, 4);
    EXPECT_DOUBLE_EQ(got.time, 45000.25);
    EXPECT_EQ(got.state, 0x0008);
    EXPECT_EQ(got.whole[0], 20);
    EXPECT_EQ(got.fraction[0], 0);
    EXPECT_EQ(got.whole[1], -3);
    EXPECT_EQ(got.fraction[1], 128);
    EXPECT_EQ(got.status[2], kStatusOpen);
    EXPECT_EQ(got.status[4], kStatusAbsent);

    const TTSBDataRecord never = reader.Record(13);
    EXPECT_EQ(never.number, -1);
    EXPECT_EQ(never.state, kStateUnchanged);
    EXPECT_EQ(never.status[0], kStatusUnchanged);
    EXPECT_EQ(never.whole[0], -128);
}

// Each header word takes 2 bytes, so 5 bytes give 2 words and 511 give 255. Each record takes 77
// bytes after the 512-byte header: 512 + 76 gives none, and 512 + 3 × 77 + 40 gives 3. Bytes after
// the 1024th record are ignored.
TEST(SharedDataFileTest, ShortOrLongFilesGiveWhatTheyHoldWhole)
{
    struct Case
    {
        qint64 size;
        int headerWords;
        int records;
    } cases[] = {
        {0, 0, 0},          {1, 0, 0},
        {5, 2, 0},          {511, 255, 0},
        {512, 256, 0},      {512 + 76, 256, 0},
        {512 + 77, 256, 1}, {512 + 77 * 3 + 40, 256, 3},
        {79360, 256, 1024}, {79360 + 500, 256, 1024},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("zuk_data.dat");
    SharedDataFileReader reader;
    for (const Case& c : cases) {
        DataFileScene().Write(path);
        Truncate(path, c.size);
        ASSERT_TRUE(reader.Read(path)) << c.size;
        EXPECT_EQ(reader.HeaderWordCount(), c.headerWords) << c.size;
        EXPECT_EQ(reader.RecordCount(), c.records) << c.size;
    }
}

TEST(SharedDataFileTest, AMissingFileReadsNothing)
{
    QTemporaryDir dir;
    SharedDataFileReader reader;
    EXPECT_FALSE(reader.Read(dir.filePath("zuk_data.dat")));
    EXPECT_EQ(reader.HeaderWordCount(), 0);
    EXPECT_EQ(reader.RecordCount(), 0);
}

// A failed read keeps the last successful read as the baseline for Changed. The file comes back
// with the same 600 bytes as the last good read, so that read reports no change.
TEST(SharedDataFileTest, AChangeIsOtherBytesOrAnotherLengthThanTheLastRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("zuk_data.dat");
    LayoutDataFile file;
    SharedDataFileReader reader;
    struct Step
    {
        const char* what;
        std::function<void()> act;
        bool read;
        bool changed;
    } steps[] = {
        {"no file yet", [] {}, false, false},
        {"the first read", [&] { ASSERT_TRUE(file.Write(path)); }, true, true},
        {"written over with the same bytes", [&] { ASSERT_TRUE(file.Write(path)); }, true, false},
        {"a record's time",
         [&] {
             file.SetTime(3, 45000.5);
             ASSERT_TRUE(file.Write(path));
         },
         true, true},
        {"unchanged", [] {}, true, false},
        {"cut short", [&] { Truncate(path, 600); }, true, true},
        {"gone", [&] { QFile::remove(path); }, false, false},
        {"back as it was cut",
         [&] {
             ASSERT_TRUE(file.Write(path));
             Truncate(path, 600);
         },
         true, false},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(reader.Read(path), s.read) << s.what;
        EXPECT_EQ(reader.Changed(), s.changed) << s.what;
    }
}
