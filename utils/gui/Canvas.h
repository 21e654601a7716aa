#pragma once
// A painter with the drawing state of the component library's canvas: a pen for lines, a
// brush for fills and a font with its own colour for text, plus a current pen position.
// QPainter draws text with its pen, so the font colour is kept here and put on the pen
// only while text is drawn; lines keep their own colour.
//
// Rectangles follow the library's convention: right and bottom are exclusive, and
// LineTo draws up to, but not including, its end point.

#include <QColor>
#include <QPainter>
#include <QPoint>
#include <QString>

namespace utils {

class Canvas
{
public:
    // Draws through `painter`, which must outlive the canvas. The font colour starts
    // as the painter's pen colour.
    explicit Canvas(QPainter& painter);

    QPainter& painter() const { return *painter_; }
    QColor fontColor() const { return fontColor_; }
    void setFontColor(const QColor& color) { fontColor_ = color; }

    void MoveTo(int x, int y) { penPos_ = QPoint(x, y); }
    // Horizontal and vertical lines stop one pixel short of the end point; a slanted
    // line is drawn whole (one end pixel more than the library draws).
    void LineTo(int x, int y);
    QPoint penPos() const { return penPos_; }

    // Fills left..right-1 by top..bottom-1 with the brush.
    void FillRect(int left, int top, int right, int bottom);

    // Text with its top-left corner at (x, y) in the font and font colour; with a brush
    // that is not NoBrush the text cell is filled with the brush colour first.
    void TextOut(int x, int y, const QString& text);
    // The same with the text's width known (TextWidth), which spares measuring it again.
    void TextOut(int x, int y, const QString& text, int width);
    int TextWidth(const QString& text) const;
    int TextHeight(const QString& text) const;

private:
    QPainter* painter_;
    QColor fontColor_;
    QPoint penPos_;
};

} // namespace utils
