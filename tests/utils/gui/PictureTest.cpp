/*
 * Tests picture loading. DecodeJpeg turns JPEG bytes into a QImage, or into a null image with an
 * error that begins "not a readable JPEG picture: ". LoadPicture picks a decoder by the file's
 * extension and puts the path in its errors. DrawImageFile draws a file at its own size, but only
 * for lower-case bmp and ico names. Test pictures are made by libjpeg in memory, and WithFrameSize
 * rewrites their frame header so a few hundred bytes claim a huge size. A named pipe in a
 * picture's place must not make loading wait.
 */
#include "utils/gui/Picture.h"
#include "utils/gui/JpegDecoder.h"

#include "support/FileBytes.h"
#include "support/NamedPipe.h"
#include "utils/PrintQString.h"

#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

#include <jpeglib.h>

using namespace utils;

namespace {

// A JPEG made by libjpeg's own compressor: left half red, right half blue.
QByteArray MakeJpeg(int width, int height, bool progressive = false)
{
    // Writes to memory: with the buffer null, jpeg_mem_dest has libjpeg allocate the output with
    // malloc. The output is therefore copied into a QByteArray and released with std::free.
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    // Every scanline is the same row, red up to width / 2 and blue from there on.
    std::vector<unsigned char> row(size_t(width) * 3);
    for (int x = 0; x < width; ++x) {
        const bool left = x < width / 2;
        row[3 * x] = left ? 255 : 0;
        row[3 * x + 1] = 0;
        row[3 * x + 2] = left ? 0 : 255;
    }
    // next_scanline advances by one per jpeg_write_scanlines call, so the loop ends after height
    // rows.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray data(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return data;
}

bool Near(const QColor& a, const QColor& b)
{
    // Allows 12 per channel for the colour changes of lossy JPEG compression.
    return std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12 &&
           std::abs(a.blue() - b.blue()) <= 12;
}

// The same picture with the frame header (SOF0 or SOF2) naming another size.
QByteArray WithFrameSize(QByteArray jpeg, uint16_t width, uint16_t height)
{
    // Starts past the two-byte start marker, and i + 9 < size keeps the width's low byte at i + 8
    // inside the data.
    for (qsizetype i = 2; i + 9 < jpeg.size(); ++i) {
        const auto marker = uchar(jpeg[i + 1]);
        if (uchar(jpeg[i]) == 0xFF && (marker == 0xC0 || marker == 0xC2)) {
            // FF Cn, length (2), precision (1), height (2), width (2), big-endian.
            jpeg[i + 5] = char(height >> 8);
            jpeg[i + 6] = char(height & 0xFF);
            jpeg[i + 7] = char(width >> 8);
            jpeg[i + 8] = char(width & 0xFF);
            return jpeg;
        }
    }
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

} // namespace

TEST(JpegDecoderTest, AHugeSizeInTheHeaderIsRefusedBeforeDecoding)
{
    const struct
    {
        const char* what;
        QByteArray data;
        QString error; // empty: decodes
    } cases[] = {
        {"progressive 20 000 x 20 000", WithFrameSize(MakeJpeg(16, 16, true), 20000, 20000),
         QStringLiteral("a picture of 20000 x 20000 pixels is too large")},
        {"baseline 9 000 x 9 000", WithFrameSize(MakeJpeg(16, 16), 9000, 9000),
         QStringLiteral("a picture of 9000 x 9000 pixels is too large")},
        {"progressive at its own size", MakeJpeg(16, 16, true), QString()},
    };
    for (const auto& c : cases) {
        QString error;
        const QImage image = DecodeJpeg(c.data, &error);
        // Staying under 2000 bytes while claiming 20000 x 20000 shows that the refusal comes from
        // the header, not from decoding pixels.
        EXPECT_LT(c.data.size(), 2000) << c.what;
        EXPECT_EQ(image.isNull(), !c.error.isEmpty()) << c.what;
        if (c.error.isEmpty()) {
            EXPECT_EQ(image.size(), QSize(16, 16)) << c.what;
        } else {
            // A refused size reads "a picture of W x H pixels is too large" after the prefix.
            EXPECT_EQ(error, QStringLiteral("not a readable JPEG picture: ") + c.error) << c.what;
        }
    }
}

TEST(JpegDecoderTest, DecodesWhatLibjpegEncoded)
{
    QString error;
    const QImage image = DecodeJpeg(MakeJpeg(32, 16), &error);
    ASSERT_FALSE(image.isNull()) << error.toStdString();
    EXPECT_EQ(image.size(), QSize(32, 16));
    EXPECT_TRUE(Near(image.pixelColor(4, 8), QColor(255, 0, 0)));
    EXPECT_TRUE(Near(image.pixelColor(27, 8), QColor(0, 0, 255)));
}

TEST(JpegDecoderTest, DamagedDataGivesAnErrorNotAPicture)
{
    const QByteArray good = MakeJpeg(64, 64);
    QByteArray garbled = good;
    // Overwrites every seventh byte with 0xFF, from a third of the way in to just before the last
    // two bytes. The end marker stays, so only the scan data is broken.
    for (qsizetype i = good.size() / 3; i < good.size() - 2; i += 7)
        garbled[i] = char(0xFF);
    struct Case
    {
        const char* what;
        QByteArray data;
    };
    const Case cases[] = {
        {"empty", QByteArray()},
        {"no JPEG at all", QByteArray("BM this is a bitmap, not a JPEG")},
        {"header only", good.left(20)},
        {"cut in the middle", good.left(good.size() / 2)},
        {"cut before the end marker", good.left(good.size() - 2)},
        {"garbled scan data", garbled},
    };
    for (const Case& c : cases) {
        QString error;
        const QImage image = DecodeJpeg(c.data, &error);
        EXPECT_TRUE(image.isNull()) << c.what;
        // The prefix is 29 characters, so more than 30 requires a reason of at least two
        // characters after it.
        EXPECT_TRUE(error.startsWith(QStringLiteral("not a readable JPEG picture: ")) &&
                    error.size() > 30)
            << c.what << ": " << error.toStdString();
    }
}

TEST(PictureTest, LoadsJpegAndBitmapFilesByExtension)
{
    QTemporaryDir dir;
    // The upper-case .JPG still goes to the JPEG decoder, so extension matching ignores case here.
    testsupport::WriteFileBytes(dir.filePath(QStringLiteral("logo.JPG")), MakeJpeg(8, 8));
    QImage bitmap(6, 4, QImage::Format_RGB32);
    bitmap.fill(QColor(0, 200, 0));
    ASSERT_TRUE(bitmap.save(dir.filePath(QStringLiteral("logo.bmp")), "BMP"));

    QString error;
    EXPECT_EQ(LoadPicture(dir.filePath(QStringLiteral("logo.JPG")), &error).size(), QSize(8, 8))
        << error.toStdString();
    EXPECT_EQ(LoadPicture(dir.filePath(QStringLiteral("logo.bmp"))).pixelColor(1, 1),
              QColor(0, 200, 0));

    // The file begins like a JPEG but holds no picture, so the error must name the file.
    testsupport::WriteFileBytes(dir.filePath(QStringLiteral("broken.jpg")),
                                QByteArray("\xFF\xD8\xFF garbage", 12));
    EXPECT_TRUE(LoadPicture(dir.filePath(QStringLiteral("broken.jpg")), &error).isNull());
    EXPECT_TRUE(error.contains(QStringLiteral("broken.jpg"))) << error.toStdString();
    EXPECT_TRUE(LoadPicture(dir.filePath(QStringLiteral("missing.jpg")), &error).isNull());
    EXPECT_FALSE(error.isEmpty());
}

TEST(PictureTest, APipeInAPicturesPlaceIsRefusedWithoutWaiting)
{
    QTemporaryDir dir;
    for (const char* name : {"Logo.bmp", "Frame1.jpg"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(testsupport::MakeNamedPipe(path));
        QImage image;
        QString error;
        // ReturnsWithin fails the test if loading blocks, as opening a pipe for reading can until
        // a writer appears.
        EXPECT_TRUE(testsupport::ReturnsWithin(path, [&] { image = LoadPicture(path, &error); }));
        EXPECT_TRUE(image.isNull());
        EXPECT_TRUE(error.startsWith(path)) << error.toStdString();
    }
}

TEST(PictureTest, DrawImageFileDrawsOnlyLowerCaseBmpAndIco)
{
    QTemporaryDir dir;
    QImage bitmap(6, 4, QImage::Format_RGB32);
    bitmap.fill(QColor(0, 0, 200));
    for (const char* name : {"logo.bmp", "LOGO2.BMP"})
        ASSERT_TRUE(bitmap.save(dir.filePath(QString::fromLatin1(name)), "BMP"));
    testsupport::WriteFileBytes(dir.filePath(QStringLiteral("logo.jpg")), MakeJpeg(8, 8));
    // ICO is checked only where Qt has a plugin that writes it.
    const bool icoWritable = QImageWriter::supportedImageFormats().contains("ico");
    if (icoWritable) {
        ASSERT_TRUE(bitmap.save(dir.filePath(QStringLiteral("logo.ico")), "ICO"));
    }

    struct Case
    {
        const char* name;
        bool draws;
    };
    const Case cases[] = {
        {"logo.bmp", true},
        {"LOGO2.BMP", false},
        {"logo.jpg", false},
        {"none.bmp", false},
    };
    for (const Case& c : cases) {
        QImage screen(20, 20, QImage::Format_RGB32);
        screen.fill(Qt::white);
        QPainter painter(&screen);
        // Upper-case BMP, JPEG and a missing file all return false and leave the screen white.
        EXPECT_EQ(DrawImageFile(painter, 3, 5, dir.filePath(QString::fromLatin1(c.name))), c.draws)
            << c.name;
        painter.end();
        EXPECT_EQ(screen.pixelColor(3, 5), c.draws ? QColor(0, 0, 200) : QColor(Qt::white))
            << c.name;
        // The 6 x 4 bitmap drawn at x 3 covers columns 3 to 8, so column 9 stays white, and row 4
        // lies just above it.
        EXPECT_EQ(screen.pixelColor(9, 5), QColor(Qt::white)) << "drawn at its own size";
        EXPECT_EQ(screen.pixelColor(3, 4), QColor(Qt::white)) << c.name;
    }
    if (icoWritable) {
        QImage screen(20, 20, QImage::Format_RGB32);
        screen.fill(Qt::white);
        QPainter painter(&screen);
        EXPECT_TRUE(DrawImageFile(painter, 0, 0, dir.filePath(QStringLiteral("logo.ico"))));
        painter.end();
        EXPECT_EQ(screen.pixelColor(1, 1), QColor(0, 0, 200));
    }
}
