#include "components/display/WanderImage.h"

#include "components/display/TrackFile.h"

#include "utils/ui/MsgDlg.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <cmath>

namespace display {

namespace {

// The track as a line over the image's parent. Qt draws only in paint events, so the
// line is a transparent child of the parent that paints it whenever the parent repaints.
class TrackOverlay : public QWidget
{
public:
    TrackOverlay(QWidget* parent, const TWanderImage* image) : QWidget(parent), image_(image)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setObjectName(QStringLiteral("TrackOverlay"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!image_ || image_->Track().size() < 2)
            return;
        setGeometry(parentWidget()->rect());
        QPainter painter(this);
        painter.setPen(Qt::black);
        painter.drawPolyline(image_->Track().constData(), int(image_->Track().size()));
    }

private:
    QPointer<const TWanderImage> image_;
};

const QString kTrackExtension = QStringLiteral(".trk");

} // namespace

TWanderImage::TWanderImage(QWidget* parent)
    : TAnimateImage(parent, 1, QStringLiteral("пикселей/сек")), trackFile_(kTrackExtension)
{}

TWanderImage::~TWanderImage()
{
    delete overlay_.data();
}

void TWanderImage::SetName(const QString& name)
{
    setObjectName(name);
    if (followName_)
        SetTrackFile(name + kTrackExtension);
}

void TWanderImage::SetTrackFile(const QString& fileName)
{
    QString name = fileName;
    if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty())
        name += kTrackExtension;
    if (name == trackFile_)
        return;
    const bool shown = showTrack_;
    SetActive(false);
    SetShowTrack(false);
    if (name != objectName() + kTrackExtension)
        followName_ = false;
    trackFile_ = name;
    if (state_ == wsMovement)
        loadTrack();
    SetShowTrack(shown);
}

void TWanderImage::loadTrack()
{
    track_.clear();
    trackPosition_ = 0;
    if (QFileInfo::exists(trackFile_)) {
        QString error;
        if (const auto points = ReadTrackFile(trackFile_, &error))
            track_ = *points;
        else if (!Loading)
            utils::MsgDlg(QStringLiteral("Файл ") + trackFile_ +
                              QStringLiteral(" не удалось прочитать:\n") + error,
                          utils::mtError, utils::mbOK, 0);
        return;
    }
    if (Loading)
        return;
    utils::MsgDlg(QStringLiteral("Файл ") + trackFile_ +
                      QStringLiteral(" не существует !\nКомпонент переводится в режим "
                                     "построения трэка."),
                  utils::mtWarning, utils::mbOK, 0);
    SetState(wsSetTrack);
}

void TWanderImage::SetState(TWanderImageState state)
{
    if (state == state_)
        return;
    SetActive(false);
    if (state_ == wsSetTrack) {
        trackPosition_ = 0;
        QString error;
        if (!WriteTrackFile(trackFile_, track_, &error))
            utils::MsgDlg(QStringLiteral("Трэк не записан в файл ") + trackFile_ +
                              QStringLiteral(":\n") + error,
                          utils::mtError, utils::mbOK, 0);
    }
    state_ = state;
    if (state == wsSetTrack) {
        track_.clear();
        trackPosition_ = 0;
    }
    ToggleRecordingMark();
}

// A dashed frame drawn with XOR on the leader's picture: drawn twice it is gone again,
// so it shows exactly while the image records a track.
void TWanderImage::ToggleRecordingMark()
{
    TAnimateImage* leader = Leader();
    QImage& picture = leader->PictureRef();
    if (picture.isNull())
        return;
    if (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32)
        picture = picture.convertToFormat(QImage::Format_ARGB32);
    {
        QPainter painter(&picture);
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
        const int w = width();
        const int h = height();
        const QPoint corners[] = {QPoint(0, 0), QPoint(w, 0), QPoint(w, h), QPoint(0, h)};
        painter.drawPolyline(corners, 4);
    }
    leader->PictureChanged();
}

void TWanderImage::SetShowTrack(bool show)
{
    if (show == showTrack_)
        return;
    showTrack_ = show;
    ShowHideTrack(show);
}

void TWanderImage::ShowHideTrack(bool show)
{
    if (!show) {
        if (overlay_)
            overlay_->hide();
        return;
    }
    if (track_.size() < 2 || !parentWidget())
        return;
    if (!overlay_ || overlay_->parentWidget() != parentWidget()) {
        delete overlay_;
        overlay_ = new TrackOverlay(parentWidget(), this);
    }
    overlay_->setGeometry(parentWidget()->rect());
    overlay_->show();
    overlay_->stackUnder(this);
    overlay_->update();
}

void TWanderImage::SetBounds(int left, int top, int width, int height)
{
    if (state_ == wsSetTrack) {
        PlatformSetBounds(left, top, width, height);
        track_.append(QPoint(left, top));
        return;
    }
    TAnimateImage::SetBounds(left, top, width, height);
}

void TWanderImage::setGeometry(int x, int y, int w, int h)
{
    if (state_ == wsSetTrack)
        SetBounds(x, y, w, h);
    else
        TAnimateImage::setGeometry(x, y, w, h);
}

void TWanderImage::mousePressEvent(QMouseEvent* event)
{
    if (state_ == wsSetTrack && event->button() == Qt::LeftButton) {
        const QPoint at = pos() + event->position().toPoint();
        PlatformSetBounds(at.x(), at.y(), width(), height());
        return;
    }
    TAnimateImage::mousePressEvent(event);
}

void TWanderImage::mouseMoveEvent(QMouseEvent* event)
{
    if (state_ == wsSetTrack && (event->buttons() & Qt::LeftButton)) {
        const QPoint at = pos() + event->position().toPoint();
        PlatformSetBounds(at.x(), at.y(), width(), height());
        if (event->modifiers() & Qt::ShiftModifier)
            track_.append(at);
        return;
    }
    TAnimateImage::mouseMoveEvent(event);
}

void TWanderImage::moveEvent(QMoveEvent* event)
{
    TAnimateImage::moveEvent(event);
    recordOutsideMove();
}

void TWanderImage::resizeEvent(QResizeEvent* event)
{
    TAnimateImage::resizeEvent(event);
    recordOutsideMove();
}

// While recording, a move through QWidget's own move() or setGeometry() (a layout, a form
// designer; not SetBounds nor the image's own mouse moves) records the place it reaches.
// One setGeometry() sends a move and a resize event: the place is recorded once.
void TWanderImage::recordOutsideMove()
{
    if (state_ != wsSetTrack || ApplyingBounds())
        return;
    if (track_.isEmpty() || track_.constLast() != pos())
        track_.append(pos());
}

void TWanderImage::SpeedChanges(double newSpeed, double oldSpeed)
{
    if (oldSpeed != 0.0) {
        stepX_ *= newSpeed / oldSpeed;
        stepY_ *= newSpeed / oldSpeed;
        return;
    }
    // From standstill the steps are aimed anew along the present segment (scaling steps
    // of 0 would leave the image standing short of its next point for good).
    // In doubles: points of a track file may lie too far apart for an int difference.
    const double dx = double(nextPoint_.x()) - prevPoint_.x();
    const double dy = double(nextPoint_.y()) - prevPoint_.y();
    const double d = std::sqrt(dx * dx + dy * dy);
    stepX_ = d > 0.0 ? dx * Step() / d : 0.0;
    stepY_ = d > 0.0 ? dy * Step() / d : 0.0;
}

// The next point after PrevPoint, passing over points equal to it (a segment of length
// 0 has no direction); at the end of the track, no point.
void TWanderImage::aimAtNextPoint()
{
    while (trackPosition_ < track_.size()) {
        nextPoint_ = track_[trackPosition_++];
        if (nextPoint_ == prevPoint_)
            continue;
        const double dx = double(nextPoint_.x()) - prevPoint_.x();
        const double dy = double(nextPoint_.y()) - prevPoint_.y();
        const double d = std::sqrt(dx * dx + dy * dy);
        stepX_ = dx * Step() / d;
        stepY_ = dy * Step() / d;
        return;
    }
}

void TWanderImage::RecalcBounds(TBounds& bounds)
{
    if (track_.size() < 2)
        return;
    const auto reached = [](int next, int prev, double at) {
        return (next >= prev && next <= at) || (next <= prev && next >= at);
    };
    if (reached(nextPoint_.x(), prevPoint_.x(), bounds.Left) &&
        reached(nextPoint_.y(), prevPoint_.y(), bounds.Top)) {
        bounds.Left = nextPoint_.x();
        bounds.Top = nextPoint_.y();
        prevPoint_ = nextPoint_;
        aimAtNextPoint();
        if (nextPoint_ == prevPoint_) {
            // End of the track: back to its first point, from where it starts again.
            trackPosition_ = 0;
            nextPoint_ = track_[trackPosition_++];
            stepX_ = stepY_ = 0.0;
            bounds.Left = nextPoint_.x();
            bounds.Top = nextPoint_.y();
        }
    }
    bounds.Left += stepX_;
    bounds.Top += stepY_;
}

} // namespace display
