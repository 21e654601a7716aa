#pragma once
// A map object's number tag: the number on a filled box the size of its text. The text is
// laid out once for the number, font and paint device resolution it was made for; every
// later paint draws the laid-out glyphs (a map repaints hundreds of tags a poll, and
// shaping each text again cost more than drawing it).
//
// An opaque box whose glyphs stay inside it looks the same wherever it is drawn: the
// painted box is then kept as a picture, and a paint on a surface of the same kind copies
// it instead of drawing the glyphs again.

#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QSize>
#include <QString>

class QPaintDevice;

namespace ws {

class NumberTag
{
public:
    // Lays the text out anew when it, the font or the device's resolution changed.
    void Prepare(const QString& text, const QFont& font, const QPaintDevice* device);
    // The box: the text's advance by the font's line height.
    QSize Size() const { return size_; }
    // The box filled in `box` with its top left at `at`, the text on it in `ink`, as
    // drawing the text at the font's ascent below `at` draws it. The painter's pen is kept.
    void Paint(QPainter& painter, QPoint at, const QColor& box, const QColor& ink) const;

private:
    // What the painted box depends on besides the laid-out text.
    struct PictureKey
    {
        QRgb box = 0;
        QRgb ink = 0;
        QImage::Format format = QImage::Format_Invalid;
        QPainter::RenderHints hints;
        bool onWidget = false;
        bool operator==(const PictureKey&) const = default;
    };
    void PaintGlyphs(QPainter& painter, QPoint at, const QColor& box, const QColor& ink) const;
    const QImage* Picture(QPainter& painter, const QColor& box, const QColor& ink) const;
    QImage MakePicture(const PictureKey& key) const;

    QString text_;
    QFont font_;
    int dpiX_ = 0;
    int dpiY_ = 0;
    bool prepared_ = false;
    QSize size_;
    int ascent_ = 0;        // the font's ascent in whole pixels
    double lineAscent_ = 0; // the baseline of the laid-out glyphs
    QList<QGlyphRun> runs_;

    // The painted box for pictureKey_; null when it cannot stand for the drawing (glyphs
    // reaching out of the box).
    mutable bool pictureMade_ = false;
    mutable PictureKey pictureKey_;
    mutable QImage picture_;
};

} // namespace ws
