/*
 * A widget holding a QImage that it paints either unscaled from the top-left corner or stretched
 * over its rectangle. It can resize itself to the picture and can key out the colour of the
 * picture's bottom-left pixel. Setters return early on an unchanged value. Draw serves both
 * paintEvent and RenderImage, so the screen and off-screen output match.
 */
#include "components/display/Image.h"

#include <QPainter>

namespace display {

TImage::TImage(QWidget* parent) : QWidget(parent)
{
    resize(105, 105);
}

void TImage::SetPicture(const QImage& picture)
{
    picture_ = picture;
    PictureChanged();
}

void TImage::PictureChanged()
{
    // The handler runs first, so the auto-size and the repaint see the picture as the handler
    // leaves it.
    OnPictureChange();
    applyAutoSize();
    update();
}

void TImage::SetAutoSize(bool on)
{
    if (autoSize_ == on)
        return;
    autoSize_ = on;
    applyAutoSize();
}

void TImage::SetStretch(bool on)
{
    if (stretch_ == on)
        return;
    stretch_ = on;
    update();
}

void TImage::SetTransparent(bool on)
{
    if (transparent_ == on)
        return;
    transparent_ = on;
    update();
}

void TImage::applyAutoSize()
{
    // Only a non-null picture resizes the control; clearing the picture keeps the last size.
    if (autoSize_ && !picture_.isNull())
        resize(picture_.size());
}

void TImage::Draw(QPainter& painter) const
{
    if (picture_.isNull() || width() <= 0 || height() <= 0)
        return;
    // Keying works on a 32-bit converted copy, so the stored picture is never altered.
    QImage shown = picture_.convertToFormat(QImage::Format_ARGB32);
    if (transparent_) {
        // Every pixel equal to the bottom-left pixel becomes fully transparent, wherever it lies,
        // not only in the outer region.
        const QRgb key = shown.pixel(0, shown.height() - 1);
        for (int y = 0; y < shown.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(shown.scanLine(y));
            for (int x = 0; x < shown.width(); ++x)
                if (line[x] == key)
                    line[x] = qRgba(0, 0, 0, 0);
        }
    }
    if (stretch_)
        painter.drawImage(rect(), shown);
    else
        painter.drawImage(QPoint(0, 0), shown);
}

void TImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Draw(painter);
}

QImage TImage::RenderImage() const
{
    // The image is at least 1×1, so a zero-sized control still yields a valid image; the
    // transparent fill keeps keyed-out pixels transparent.
    QImage image(qMax(1, width()), qMax(1, height()), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    Draw(painter);
    return image;
}

} // namespace display
