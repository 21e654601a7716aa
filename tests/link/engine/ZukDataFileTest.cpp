/*
 * Tests the fixed-size data file of a 256-entry header and record slots numbered 0..1023.
 * CreateDataFile writes the initial image. ReadDataFile parses the file into header values and
 * TSBDataRecord entries. DataFileWriter opens the file for reads and writes of single slots by
 * record number. The cases cover the initial "no data" values and their byte layout, numbers
 * outside 0..1023 being refused without touching the file, a file of the wrong size being replaced
 * by the initial image, and a named pipe being read without blocking.
 */
#include "link/engine/ZukDataFile.h"
#include "support/FileBytes.h"
#include "support/NamedPipe.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zuk;

TEST(ZukDataFile, NewFileHoldsNoDataEverywhere)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("zuk_data.dat");
    ASSERT_TRUE(CreateDataFile(path));
    const QByteArray bytes = testsupport::ReadFileBytes(path);
    // The first slot starts at byte 512; the remaining 78848 bytes split into 77 bytes for each of
    // the 1024 numbers.
    ASSERT_EQ(bytes.size(), 79360);

    DataFileImage image;
    ASSERT_TRUE(ReadDataFile(path, image));
    for (int a = 0; a < 256; ++a)
        EXPECT_EQ(image.header[a], -3) << a;
    for (int n : {0, 1, 500, 1023}) {
        const TSBDataRecord& r = image.records[n];
        EXPECT_EQ(r.number, -1);
        EXPECT_EQ(r.state, -3);
        EXPECT_EQ(r.count, 0);
        EXPECT_EQ(r.time, 0.0);
        for (int j = 0; j < 20; ++j) {
            EXPECT_EQ(r.status[j], 0xFD);
            EXPECT_EQ(r.whole[j], -128);
            EXPECT_EQ(r.fraction[j], 0);
        }
    }
    // Byte layout of the first slot: number -1 at offset 4, state -3 at offset 15.
    const auto* slot = reinterpret_cast<const uint8_t*>(bytes.constData()) + 512;
    // Byte values as the test reads them: 0xFF 0xFF is -1 in two bytes, 0xFD is -3 as a signed
    // byte and also the status fill, and 0x80 is -128.
    EXPECT_EQ(slot[4], 0xFF);
    EXPECT_EQ(slot[5], 0xFF);
    EXPECT_EQ(slot[15], 0xFD);
    EXPECT_EQ(slot[16], 0xFF);
    EXPECT_EQ(slot[17], 0xFD);
    EXPECT_EQ(slot[37], 0x80);
}

TEST(ZukDataFile, NumbersWithoutASlotTouchNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("zuk_data.dat");
    ASSERT_TRUE(CreateDataFile(path));
    const QByteArray before = testsupport::ReadFileBytes(path);

    DataFileWriter w;
    ASSERT_TRUE(w.open(path));
    TSBDataRecord r = TSBDataRecord::Initial();
    r.address = 1;
    // Both sides of the range are covered: negative numbers and 1024 or more, where both reads and
    // writes must return false.
    for (int n : {-1, -2, 1024, 5000, 32767}) {
        EXPECT_FALSE(w.writeRecord(n, r)) << n;
        EXPECT_FALSE(w.readRecord(n, r)) << n;
    }
    EXPECT_TRUE(w.writeRecord(1023, r));
    w.close();

    const QByteArray after = testsupport::ReadFileBytes(path);
    ASSERT_EQ(after.size(), 79360);
    // Every byte before slot 1023 is unchanged, so none of the refused calls wrote anything; the
    // address is the slot's first byte.
    EXPECT_EQ(after.left(SlotOffset(1023)), before.left(SlotOffset(1023)));
    EXPECT_EQ(uint8_t(after[SlotOffset(1023)]), 1);
}

TEST(ZukDataFile, AFileOfTheWrongSizeIsRecreatedWhenOpened)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("zuk_data.dat");
    // Seven bytes instead of 79360, so open must rebuild the file.
    ASSERT_NO_FATAL_FAILURE(testsupport::WriteFileBytes(path, "garbage"));
    DataFileWriter w;
    ASSERT_TRUE(w.open(path));
    TSBDataRecord r;
    ASSERT_TRUE(w.readRecord(10, r));
    EXPECT_EQ(r, TSBDataRecord::Initial());
    w.close();
    EXPECT_EQ(testsupport::ReadFileBytes(path), InitialDataFileImage());
}

// A named pipe in the data file's place: read at once as no data file, never waited on;
// the writer puts a data file in its place.
TEST(ZukDataFile, ANamedPipeInItsPlaceIsNoDataFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("zuk_data.dat");
    ASSERT_TRUE(testsupport::MakeNamedPipe(path));
    DataFileImage image;
    QString error;
    bool read = true;
    EXPECT_TRUE(
        testsupport::ReturnsWithin(path, [&] { read = ReadDataFile(path, image, &error); }));
    EXPECT_FALSE(read);
    EXPECT_TRUE(error.contains(path)) << error.toStdString();

    DataFileWriter w;
    bool opened = false;
    EXPECT_TRUE(testsupport::ReturnsWithin(path, [&] { opened = w.open(path); }));
    EXPECT_TRUE(opened);
    w.close();
    EXPECT_EQ(testsupport::ReadFileBytes(path), InitialDataFileImage());
}
