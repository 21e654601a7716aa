/*
 * Shows the plant objects and labels that belong to the current map frame over that frame's
 * background picture, sizes the map box to fit them, and places the frame tab strip and the map
 * title. The placement rules are plain functions (FrameTabsLayout, MapTitlePlacement,
 * MapCanvasSize) that the MapFrames methods feed with widget positions mapped into one common
 * parent. ShowFrame reads FrameFile and CurrentFrame, so the caller sets both before calling it.
 * LayoutFrameTabs sets FrameCount, which PlaceMapTitle then reads, so the tabs are laid out before
 * the title is placed.
 */
#include "workstation/ui/MapFrames.h"

#include "platform/FileLookup.h"
#include "utils/gui/Picture.h"
#include "workstation/model/PlantModel.h"
#include "workstation/model/PlantObject.h"
#include "workstation/ui/MapLabel.h"

#include <QDir>
#include <QPainter>
#include <QTabBar>
#include <algorithm>

namespace ws {

QString FrameFileOf(const QString& dataDir, int frame)
{
    if (frame < 0)
        return {};
    // Frame 0 looks for "Frame1.bmp" and frame 2 for "Frame3.bmp", found in dataDir whatever the
    // letter case.
    return platform::FindFileCaseInsensitive(dataDir, QStringLiteral("Frame%1.bmp").arg(frame + 1));
}

FrameTabsPlace FrameTabsLayout(int frameCount, int tabWidth, int imageRight)
{
    FrameTabsPlace place;
    // Six pixels are added beyond the tabs themselves; for example, 3 tabs of 106 give a width of
    // 324, and with imageRight 900 the strip's left edge is 576.
    place.Width = tabWidth * frameCount + 6;
    place.Left = imageRight - place.Width;
    place.Visible = frameCount > 1;
    return place;
}

MapTitlePlace MapTitlePlacement(int titleRight, int warningLeft, bool warningVisible,
                                int warningHeight, int frameCount, int formTop)
{
    // The title is in the map box when it reaches past the left edge of a shown warning panel.
    // With fewer than four frames its top is 2; otherwise it goes below the panel, so a panel 40
    // high gives a top of 42.
    if (titleRight > warningLeft && warningVisible)
        return {true, frameCount < 4 ? 2 : warningHeight + 2};
    if (frameCount < 4)
        return {false, formTop};
    // Four frames or more with no overlap: the title goes into the map box at top 2.
    return {true, 2};
}

QSize MapCanvasSize(QSize picture, const QRect& objects)
{
    // Without a picture the objects keep a margin at the right and the bottom.
    constexpr int kMargin = 20;
    QSize size = picture;
    if (!objects.isEmpty()) {
        // For example, objects reaching to right 499 and bottom 299 with no picture give a reach
        // of 520 x 320. With an 800 x 600 picture the reach is 500 x 300, and expandedTo keeps 800
        // x 600.
        const QSize reach(objects.right() + 1 + (picture.isEmpty() ? kMargin : 0),
                          objects.bottom() + 1 + (picture.isEmpty() ? kMargin : 0));
        size = size.expandedTo(reach);
    }
    // The result is never smaller than 1 x 1, even with no picture and no objects.
    return size.expandedTo(QSize(1, 1));
}

int CentredOverBevel(int bevelLeft, int bevelWidth, int width)
{
    // Each shift rounds an odd value down; for example, bevelLeft 100, bevelWidth 201 and width 50
    // give 100 + 100 - 25 = 175.
    return bevelLeft + (bevelWidth >> 1) - (width >> 1);
}

TMapPicture::TMapPicture(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MapStaticImage"));
    // Clicks go through the picture to the map box under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TMapPicture::SetPicture(const QImage& picture)
{
    picture_ = picture;
    // The conversion is done once for each new picture and not at each paint. A picture with alpha
    // is converted to premultiplied ARGB; any other becomes RGB32.
    painted_ = picture_.convertToFormat(
        picture_.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // A null picture leaves the widget's size as it was, and paintEvent then draws nothing.
    if (!picture_.isNull())
        resize(picture_.size());
    update();
}

void TMapPicture::paintEvent(QPaintEvent*)
{
    if (painted_.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, painted_);
}

MapFrames::MapFrames(QWidget& mapBox) : mapBox_(&mapBox), image_(new TMapPicture(&mapBox))
{
    // Lowered so that the objects and labels in the map box paint over the picture.
    image_->lower();
    image_->show();
}

void MapFrames::SetLabels(std::vector<TMapLabel*> labels)
{
    // Labels are held through QPointer, so a label deleted elsewhere becomes null and ShowFrame
    // skips it.
    labels_.assign(labels.begin(), labels.end());
}

void MapFrames::ShowFrame()
{
    // The box stays hidden while the children's visibility and its own size change, and it is
    // shown again at the end.
    mapBox_->hide();
    // The picture's name comes from the fixed frame file name only; a picture that does
    // not load gives a frame without one.
    image_->SetPicture(FrameFile.isEmpty() ? QImage() : utils::LoadPicture(FrameFile));
    // Objects added to the map box after the constructor stack above the picture; lowering it
    // again keeps it under them.
    image_->lower();
    QRect shown;
    if (model_) {
        // Only objects that are widgets are shown or hidden. The geometries of the shown ones, in
        // map box coordinates, are joined into `shown`, which sizes the box.
        for (PlantObject* object : model_->SilageSlots) {
            if (auto* widget = dynamic_cast<QWidget*>(object)) {
                widget->setVisible(ShowsOnFrame(object->Frame(), CurrentFrame));
                if (ShowsOnFrame(object->Frame(), CurrentFrame))
                    shown |= widget->geometry();
            }
        }
    }
    for (const QPointer<TMapLabel>& label : labels_) {
        if (label)
            label->setVisible(ShowsOnFrame(label->Frame, CurrentFrame));
    }
    mapBox_->resize(MapCanvasSize(image_->Picture().size(), shown));
    mapBox_->show();
}

void MapFrames::LayoutFrameTabs(QTabBar& frameTabs, int tabWidth)
{
    FrameCount = frameTabs.count();
    // The image's right edge in the coordinates of the tab strip's parent; when the map
    // box shows only part of the picture, the right edge of what it shows.
    QPoint imageRight = image_->mapTo(image_->window(), QPoint(image_->width(), 0));
    if (QWidget* view = mapBox_->parentWidget()) {
        const QPoint viewRight = view->mapTo(view->window(), QPoint(view->width(), 0));
        imageRight.setX(std::min(imageRight.x(), viewRight.x()));
    }
    // The point is mapped back into the tab strip's parent only when both share one window;
    // otherwise it stays in window coordinates.
    if (QWidget* tabsParent = frameTabs.parentWidget();
        tabsParent && tabsParent->window() == image_->window())
        imageRight = tabsParent->mapFrom(tabsParent->window(), imageRight);
    const FrameTabsPlace place = FrameTabsLayout(FrameCount, tabWidth, imageRight.x());
    // The tab strip keeps its y position and takes its height from its size hint.
    frameTabs.setGeometry(place.Left, frameTabs.y(), place.Width, frameTabs.sizeHint().height());
    frameTabs.setVisible(place.Visible);
}

void MapFrames::PlaceMapTitle(QWidget& mapTitle, const QWidget* warningPanel, QWidget& form,
                              int formTop)
{
    // The title is sized first, so that titleRight below uses the width of its current text.
    mapTitle.adjustSize();
    // A warning panel lent to another form (the object map) leaves the title alone.
    if (warningPanel && !form.isAncestorOf(warningPanel))
        warningPanel = nullptr;
    // Maps a point given in the parent's coordinates of `w` into the form's coordinates; a widget
    // with no parent keeps the point as it is.
    const auto inForm = [&form](const QWidget& w, QPoint p) {
        return w.parentWidget() ? w.parentWidget()->mapTo(&form, p) : p;
    };
    const int titleRight = inForm(mapTitle, QPoint(mapTitle.x() + mapTitle.width(), 0)).x();
    const bool warningVisible = warningPanel && !warningPanel->isHidden();
    // pos() is in the coordinates of the panel's parent, so it is mapped through that parent.
    const int warningLeft = warningPanel ? inForm(*warningPanel, warningPanel->pos()).x() : 0;
    const int warningHeight = warningPanel ? warningPanel->height() : 0;
    const MapTitlePlace place = MapTitlePlacement(titleRight, warningLeft, warningVisible,
                                                  warningHeight, FrameCount, formTop);
    QWidget* parent = place.InMapBox ? mapBox_.data() : &form;
    // The x position is kept as a number and is not remapped into the new parent's coordinates.
    const int left = mapTitle.x();
    if (mapTitle.parentWidget() != parent) {
        // setParent hides the widget, so the visibility it had before is restored afterwards.
        const bool shown = !mapTitle.isHidden();
        mapTitle.setParent(parent);
        mapTitle.setVisible(shown);
    }
    mapTitle.move(left, place.Top);
    mapTitle.raise();
}

} // namespace ws
