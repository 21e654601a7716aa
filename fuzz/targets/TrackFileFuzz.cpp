// Track files (".trk") read by the track-following image: the first part of the input is
// the file, the second steers the image (its place and size, its speed as a double, the
// number of frames). The image travels the track with it shown on its form, then records
// a few moves and writes them back, and the form is destroyed with the track shown.

#include "components/display/TrackFile.h"
#include "components/display/WanderImage.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzWidgets.h"

#include <QDir>
#include <QImage>
#include <QWidget>
#include <cstring>

namespace {

double SpeedOf(fuzz::ByteReader& steer)
{
    const QByteArray bytes = steer.Take(int(sizeof(double)));
    double speed = 0.0;
    std::memcpy(&speed, bytes.constData(), qMin<size_t>(size_t(bytes.size()), sizeof speed));
    return speed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::EnsureWidgetApplication();
    const std::vector<QByteArray> parts = fuzz::SplitParts(fuzz::Bytes(data, size), 2);
    const QDir folder(fuzz::FreshFolder(QStringLiteral("track_file")));
    const QString path = fuzz::WriteFile(folder.filePath(QStringLiteral("Wander.trk")), parts[0]);
    fuzz::ByteReader steer(parts[1]);

    auto* form = new QWidget;
    form->resize(320, 240);
    auto* image = new display::TWanderImage(form);
    image->Loading = true; // a file that cannot be read is reported without a dialog
    image->SetTrackFile(path);
    const int left = steer.Byte();
    const int top = steer.Byte();
    image->SetBounds(left, top, 1 + steer.Byte() % 64, 1 + steer.Byte() % 64);
    image->SetSpeed(SpeedOf(steer));
    image->SetShowTrack(true);
    image->SetActive(true);
    const int frames = 1 + steer.Byte() + steer.Byte();
    for (int i = 0; i < frames; ++i) {
        image->Tick();
        fuzz::Consume(image->Bounds().Left + image->Bounds().Top + image->x() + image->y());
    }
    image->SetSpeed(SpeedOf(steer)); // a change of speed in the middle of a segment
    image->Tick();
    QImage shot(form->size(), QImage::Format_RGB32);
    form->render(&shot);
    fuzz::Consume(double(shot.pixel(160, 120)));

    image->SetState(display::wsSetTrack);
    image->SetBounds(steer.Byte(), steer.Byte(), image->width(), image->height());
    image->move(steer.Byte(), steer.Byte());
    image->SetState(display::wsMovement); // writes the recording and reads it back
    if (const auto points = display::ReadTrackFile(path))
        fuzz::Consume(double(points->size()));
    delete form;
    return 0;
}
