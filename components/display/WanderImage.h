#pragma once
// An animated image that travels along a track kept in a track file (TrackFile.h): in
// wsMovement it goes from point to point at Speed pixels per second and starts again from
// the first point after the last; in wsSetTrack every move of the image records a point
// (dragging it with Shift held records the mouse's way), and the file is written when the
// image leaves that state. The track can be shown as a line on the parent.

#include "components/display/AnimateImage.h"

#include <QList>
#include <QPoint>
#include <QPointer>

namespace display {

enum TWanderImageState
{
    wsMovement,
    wsSetTrack
};

class TWanderImage : public TAnimateImage
{
    Q_OBJECT
public:
    explicit TWanderImage(QWidget* parent = nullptr);
    ~TWanderImage() override;

    // Renames the image; a track file that follows the name follows it.
    void SetName(const QString& name);

    bool ShowTrack() const { return showTrack_; }
    void SetShowTrack(bool show);
    TWanderImageState State() const { return state_; }
    void SetState(TWanderImageState state);
    QString TrackFile() const { return trackFile_; }
    // A name without an extension gets ".trk". In wsMovement the file is loaded; a
    // missing one is reported and the image starts recording a track instead (silently
    // while Loading, leaving the track empty).
    void SetTrackFile(const QString& fileName);
    bool FollowName() const { return followName_; }

    const QList<QPoint>& Track() const { return track_; }
    QPoint PrevPoint() const { return prevPoint_; }
    QPoint NextPoint() const { return nextPoint_; }
    double StepX() const { return stepX_; }
    double StepY() const { return stepY_; }

    void SetBounds(int left, int top, int width, int height) override;

    // Moves by code. While recording they go through SetBounds, so each records its point
    // whether or not the image is shown: Qt tells a hidden control of its moves only when
    // it is shown again, in one move event for all of them. (QWidget's own, reached
    // through a QWidget pointer as a layout does, still record through moveEvent, which a
    // hidden image gets only once.)
    void move(int x, int y) { setGeometry(x, y, width(), height()); }
    void move(const QPoint& place) { move(place.x(), place.y()); }
    void setGeometry(int x, int y, int w, int h);
    void setGeometry(const QRect& rect)
    {
        setGeometry(rect.x(), rect.y(), rect.width(), rect.height());
    }

    // Set while the image's stored properties are being applied.
    bool Loading = false;

protected:
    void SpeedChanges(double newSpeed, double oldSpeed) override;
    void RecalcBounds(TBounds& bounds) override;
    void AfterRedraw() override {}
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void recordOutsideMove();
    void ShowHideTrack(bool show);
    void ToggleRecordingMark();
    void aimAtNextPoint();
    void loadTrack();

    bool followName_ = true;
    double stepX_ = 0.0;
    double stepY_ = 0.0;
    QPoint prevPoint_;
    QPoint nextPoint_;
    bool showTrack_ = false;
    TWanderImageState state_ = wsMovement;
    QList<QPoint> track_;
    int trackPosition_ = 0; // the next point the motion reads
    QString trackFile_;
    // Draws the track on the parent, which owns it and may delete it before the image.
    QPointer<QWidget> overlay_;
};

} // namespace display
