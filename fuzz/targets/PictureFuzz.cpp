// Pictures the programs show (the logo, the pictograms, the map's frames, a JPEG photo):
// the input's bytes as a JPEG through our libjpeg decoder and as a bitmap and an icon
// through Qt's readers, each drawn on a screen-like canvas and every pixel read.

#include "fuzz/FuzzSupport.h"
#include "utils/gui/Picture.h"

#include <QDir>
#include <QImage>
#include <QPainter>

namespace {

void ReadPixels(const QImage& image)
{
    if (image.isNull())
        return;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    uint32_t sum = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            sum += line[x];
    }
    fuzz::Consume(double(sum));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::EnsureApplication();
    const QByteArray bytes = fuzz::Bytes(data, size);
    const QDir folder(fuzz::FreshFolder(QStringLiteral("picture")));
    QImage screen(320, 240, QImage::Format_RGB32);
    screen.fill(Qt::white);
    QPainter painter(&screen);
    for (const char* name : {"photo.jpg", "Logo.bmp", "Pictogram.ico"}) {
        const QString path = fuzz::WriteFile(folder.filePath(QLatin1String(name)), bytes);
        QString error;
        ReadPixels(utils::LoadPicture(path, &error));
        fuzz::Consume(error);
        utils::DrawImageFile(painter, 10, 10, path);
    }
    painter.end();
    ReadPixels(screen);
    return 0;
}
