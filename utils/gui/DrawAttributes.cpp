/*
 * Copies a canvas's painter brush, font and pen, plus the canvas's font colour, into plain records
 * and sets them back later. Colours pass through ColorToNumber on save and ColorFromNumber on
 * restore. A system colour is therefore stored as its resolved RGB value, a fully transparent
 * colour as clNone, and partial alpha is lost.
 */
#include "utils/gui/DrawAttributes.h"

#include "utils/gui/ColorNumber.h"
#include "utils/gui/FontMap.h"

#include <QFontInfo>

namespace utils {

BRUSH_ATTRIB SaveBrushAttributes(const Canvas& canvas)
{
    const QBrush& brush = canvas.painter().brush();
    BRUSH_ATTRIB a;
    // The texture is kept only for a texture brush, which matches the test in
    // RestoreBrushAttributes.
    a.bitmap = brush.style() == Qt::TexturePattern ? brush.texture() : QPixmap();
    a.color = ColorToNumber(brush.color());
    a.style = brush.style();
    return a;
}

FONT_ATTRIB SaveFontAttributes(const Canvas& canvas)
{
    const QFont& font = canvas.painter().font();
    FONT_ATTRIB a;
    a.name = font.family();
    // pointSize() is -1 for a font sized in pixels, so the point size of the matched font is taken
    // from QFontInfo instead.
    a.size = font.pointSize() > 0 ? font.pointSize() : QFontInfo(font).pointSize();
    // Save never yields FontPitch::Variable; any font that is not fixed-pitch is recorded as
    // Default.
    a.pitch = font.fixedPitch() ? FontPitch::Fixed : FontPitch::Default;
    a.color = ColorToNumber(canvas.fontColor());
    a.style = (font.bold() ? fsBold : 0) | (font.italic() ? fsItalic : 0) |
              (font.underline() ? fsUnderline : 0) | (font.strikeOut() ? fsStrikeOut : 0);
    return a;
}

PEN_ATTRIB SavePenAttributes(const Canvas& canvas)
{
    const QPen& pen = canvas.painter().pen();
    PEN_ATTRIB a;
    a.color = ColorToNumber(pen.color());
    a.mode = canvas.painter().compositionMode();
    a.style = pen.style();
    a.width = pen.width();
    return a;
}

FONT_ATTRIB MakeFontAttributes(const QString& name, int size, FontPitch pitch, uint32_t color,
                               uint8_t style)
{
    return FONT_ATTRIB{name, size, pitch, color, style};
}

void RestoreBrushAttributes(Canvas& canvas, const BRUSH_ATTRIB& a)
{
    if (!a.bitmap.isNull() && a.style == Qt::TexturePattern) {
        canvas.painter().setBrush(QBrush(a.bitmap));
        return;
    }
    canvas.painter().setBrush(QBrush(ColorFromNumber(a.color), a.style));
}

void RestoreFontAttributes(Canvas& canvas, const FONT_ATTRIB& a)
{
    // The name goes through MakeFont, so a Windows face name is mapped to an installed family, and
    // a size of 0 or less keeps the default.
    QFont font = MakeFont(a.name, a.size, a.style & fsBold, a.style & fsItalic);
    font.setUnderline(a.style & fsUnderline);
    font.setStrikeOut(a.style & fsStrikeOut);
    if (a.pitch == FontPitch::Fixed) {
        font.setFixedPitch(true);
        // The TypeWriter hint lets Qt fall back to a monospace face when the family itself is not
        // fixed-pitch.
        font.setStyleHint(QFont::TypeWriter);
    }
    canvas.setFontColor(ColorFromNumber(a.color));
    canvas.painter().setFont(font);
}

void RestorePenAttributes(Canvas& canvas, const PEN_ATTRIB& a)
{
    QPen pen(ColorFromNumber(a.color));
    pen.setStyle(a.style);
    pen.setWidth(a.width);
    // The composition mode belongs to the painter, so restoring it affects all later drawing, not
    // only the pen.
    canvas.painter().setCompositionMode(a.mode);
    canvas.painter().setPen(pen);
}

} // namespace utils
