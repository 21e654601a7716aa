#pragma once
// TImage: a picture drawn in the control's rectangle, at its own size from the top-left
// corner or stretched over the whole rectangle. With AutoSize the control takes the
// picture's size; with Transparent the picture's transparent colour (its bottom-left
// pixel) is left out, so that what lies beneath shows through.

#include <QImage>
#include <QWidget>

namespace display {

class TImage : public QWidget
{
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);

    const QImage& Picture() const { return picture_; }
    // Takes a copy of the picture; the change handler runs, then the control repaints.
    void SetPicture(const QImage& picture);
    // The picture may be changed in place (the rotary image mirrors it); call
    // PictureChanged afterwards.
    QImage& PictureRef() { return picture_; }
    void PictureChanged();

    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool on);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool on);

    // The control as Paint draws it, for tests and printing.
    QImage RenderImage() const;

protected:
    // Runs after every change of the picture.
    virtual void OnPictureChange() {}
    void paintEvent(QPaintEvent* event) override;
    void Draw(class QPainter& painter) const;

private:
    void applyAutoSize();

    QImage picture_;
    bool autoSize_ = false;
    bool stretch_ = false;
    bool transparent_ = false;
};

} // namespace display
