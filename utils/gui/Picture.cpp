/*
 * Loads pictures from files, sending JPEG extensions to DecodeJpeg and all others to QImageReader,
 * with every error text prefixed by the path. DrawImageFile accepts only .ico and .bmp names,
 * loads them through LoadPicture and draws them with DrawBitmapOnScreen.
 */
#include "utils/gui/Picture.h"

#include "utils/gui/JpegDecoder.h"

#include "platform/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace utils {

QImage LoadPicture(const QString& path, QString* error)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool jpeg = suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ||
                      suffix == QLatin1String("jpe") || suffix == QLatin1String("jfif");
    QFile file(path);
    // Opening goes through platform::OpenRegularFile; its message becomes the error, and both
    // decoding branches read from this opened file.
    if (QString why; !platform::OpenRegularFile(file, QIODevice::ReadOnly, &why)) {
        if (error)
            *error = path + QStringLiteral(": ") + why;
        return {};
    }
    if (jpeg) {
        QString why;
        QImage image = DecodeJpeg(file.readAll(), &why);
        if (image.isNull() && error)
            *error = path + QStringLiteral(": ") + why;
        return image;
    }
    // The reader is given the opened file: opening the name itself could block.
    QImageReader reader(&file, suffix.toLatin1());
    QImage image = reader.read();
    if (image.isNull() && error)
        *error = path + QStringLiteral(": ") + reader.errorString();
    return image;
}

bool DrawImageFile(QPainter& screen, int x, int y, const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    // This comparison is case-sensitive, unlike the lowered suffix in LoadPicture, so "LOGO.BMP"
    // is refused here.
    if (suffix != QLatin1String("ico") && suffix != QLatin1String("bmp"))
        return false;
    // The load error is dropped; a failure only makes the function return false.
    const QImage picture = LoadPicture(fileName);
    if (picture.isNull())
        return false;
    DrawBitmapOnScreen(screen, x, y, picture);
    return true;
}

void DrawBitmapOnScreen(QPainter& screen, int x, int y, const QImage& bitmap)
{
    if (!bitmap.isNull())
        screen.drawImage(QPoint(x, y), bitmap);
}

} // namespace utils
