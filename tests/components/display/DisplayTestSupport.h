#pragma once
// Rendering and waiting helpers of the display tests.

#include <QEventLoop>
#include <QImage>
#include <QTimer>
#include <QWidget>

namespace displaytest {

// The widget painted in full into an image of its size.
inline QImage Render(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    widget.render(&image);
    return image;
}

// Lets queued events and timers run for ms milliseconds.
inline void Wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace displaytest
