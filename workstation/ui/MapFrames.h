#pragma once
// The frames (screens) of the plant map: each object and label belongs to one frame or,
// with frame -1, to all; the shown frame has its background picture, drawn under the
// objects. Also the placing of the frame tabs and of the map title, whose rules are
// plain functions.

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

class QTabBar;

namespace ws {

class PlantModel;
class TMapLabel;

constexpr int kDesignedFrameTabWidth = 106;

// Whether something of frame `frame` shows on frame `current` (-1 shows everywhere).
inline bool ShowsOnFrame(int frame, int current)
{
    return frame == current || frame == -1;
}

// The background picture of a frame: "Frame<n>.bmp" (n = frame + 1, any letter case) in
// the data directory; empty when there is none. Only this fixed name is ever used.
QString FrameFileOf(const QString& dataDir, int frame);

struct FrameTabsPlace
{
    int Width = 0;
    int Left = 0;
    bool Visible = false;
};
// The tab strip: tab width x count + 6 wide, its right edge at `imageRight`, shown only
// with more than one frame.
FrameTabsPlace FrameTabsLayout(int frameCount, int tabWidth, int imageRight);

struct MapTitlePlace
{
    bool InMapBox = false; // else on the form
    int Top = 0;
};
// Where the map title goes: into the map box (top 2, or below the warning panel with
// four frames or more) when it would reach under a shown warning panel or when there
// are four frames or more; else onto the form at `formTop` (38 on the designed form).
MapTitlePlace MapTitlePlacement(int titleRight, int warningLeft, bool warningVisible,
                                int warningHeight, int frameCount, int formTop = 38);

// The size of the map box: the frame's picture, grown only where an object of the frame
// reaches beyond it; without a picture the objects' extent and a margin.
QSize MapCanvasSize(QSize picture, const QRect& objects);

// The left edge that centres a control of `width` over the title bevel (halves by an
// arithmetic shift).
int CentredOverBevel(int bevelLeft, int bevelWidth, int width);

// The picture under the objects of the map box.
class TMapPicture : public QWidget
{
    Q_OBJECT
public:
    explicit TMapPicture(QWidget* parent = nullptr);
    const QImage& Picture() const { return picture_; }
    void SetPicture(const QImage& picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
    // The picture in a form the raster engine blends as it is (a frame picture is mostly
    // an 8-bit bitmap, converted line by line at every paint otherwise): the same pixels.
    QImage painted_;
};

// The frames of one map box.
class MapFrames
{
public:
    // The map box holds the objects, the labels and the picture (made here, lowest).
    explicit MapFrames(QWidget& mapBox);

    QWidget& MapBox() const { return *mapBox_; }
    TMapPicture* MapStaticImage() const { return image_; }

    int FrameCount = 1;
    int CurrentFrame = 0;
    QString FrameFile; // empty: the frame has no picture

    void SetModel(PlantModel* model) { model_ = model; }
    void SetLabels(std::vector<TMapLabel*> labels);
    const std::vector<QPointer<TMapLabel>>& MapLabels() const { return labels_; }

    // Shows the objects and labels of CurrentFrame over the picture of FrameFile; the map
    // box takes the picture's size. A picture that is missing or unreadable leaves the
    // frame without one.
    void ShowFrame();
    // FrameCount from the tabs; the tabs' width, place and visibility.
    void LayoutFrameTabs(QTabBar& frameTabs, int tabWidth = kDesignedFrameTabWidth);
    // Moves the title onto the form (at `formTop`) or into the map box by
    // MapTitlePlacement; the title is sized to its text.
    void PlaceMapTitle(QWidget& mapTitle, const QWidget* warningPanel, QWidget& form,
                       int formTop = 38);

private:
    QPointer<QWidget> mapBox_;
    TMapPicture* image_;
    PlantModel* model_ = nullptr;
    std::vector<QPointer<TMapLabel>> labels_;
};

} // namespace ws
