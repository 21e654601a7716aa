/*
 * Loads the link program's icons and scheme picture through utils::LoadPicture. When the load
 * gives a null image, a replacement is drawn in memory instead, anew on each call. The optional
 * fromFile pointer reports which of the two was returned.
 */
#include "link/ui/LinkPictures.h"

#include "utils/gui/Picture.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>

namespace zuk {

QString LinkIconFile(LinkIcon icon)
{
    // The application icon has no file, so it is always drawn.
    switch (icon) {
    case LinkIcon::Connection:
        return QStringLiteral("Images/Пиктограммы/ConnNorm.ico");
    case LinkIcon::Alarm:
        return QStringLiteral("Images/Пиктограммы/ConnAlrm.ico");
    case LinkIcon::Application:
        break;
    }
    return {};
}

namespace {

QIcon DrawnIcon(LinkIcon icon)
{
    const QColor fill = icon == LinkIcon::Alarm        ? QColor(Qt::red)
                        : icon == LinkIcon::Connection ? QColor(Qt::green)
                                                       : QColor(0, 0, 160);
    // A transparent 32 by 32 pixmap, so only the disc shows; the 3-pixel inset leaves room for the
    // 2-pixel pen.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(fill);
    p.drawEllipse(QRectF(3, 3, 26, 26));
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 9, QFont::Bold));
    p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("З"));
    return QIcon(pixmap);
}

} // namespace

QIcon LoadLinkIcon(LinkIcon icon, const QString& baseFolder, bool* fromFile)
{
    // Cleared first, so it stays false on every path that ends in a drawn icon.
    if (fromFile)
        *fromFile = false;
    const QString file = LinkIconFile(icon);
    if (!file.isEmpty()) {
        // The relative name is resolved against baseFolder, not the current directory.
        const QImage image = utils::LoadPicture(QDir(baseFolder).filePath(file));
        if (!image.isNull()) {
            if (fromFile)
                *fromFile = true;
            return QIcon(QPixmap::fromImage(image));
        }
    }
    return DrawnIcon(icon);
}

QImage LoadSchemePicture(const QString& path, bool* fromFile)
{
    const QImage image = utils::LoadPicture(path);
    if (fromFile)
        *fromFile = !image.isNull();
    if (!image.isNull())
        return image;
    // A transparent 120 by 400 frame, with a dashed border one pixel inside the right and bottom
    // edges, a line down the middle, and the file name wrapped at the top.
    QImage drawn(120, 400, QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    QPainter p(&drawn);
    p.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
    p.drawRect(drawn.rect().adjusted(0, 0, -1, -1));
    p.drawLine(60, 10, 60, 390);
    p.setPen(Qt::darkGray);
    p.drawText(drawn.rect().adjusted(4, 4, -4, -4),
               Qt::AlignTop | Qt::AlignHCenter | Qt::TextWordWrap, QFileInfo(path).fileName());
    return drawn;
}

} // namespace zuk
