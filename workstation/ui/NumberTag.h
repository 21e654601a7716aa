#pragma once
// A map object's number tag: the number on a filled box the size of its text. The text is
// laid out once for the number, font and paint device resolution it was made for; every
// later paint draws the laid-out glyphs (a map repaints hundreds of tags a poll, and
// shaping each text again cost more than drawing it).

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QSize>
#include <QString>

class QPainter;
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
    QString text_;
    QFont font_;
    int dpiX_ = 0;
    int dpiY_ = 0;
    bool prepared_ = false;
    QSize size_;
    int ascent_ = 0;        // the font's ascent in whole pixels
    double lineAscent_ = 0; // the baseline of the laid-out glyphs
    QList<QGlyphRun> runs_;
};

} // namespace ws
