#pragma once
// Saving and restoring a canvas's brush, font and pen around a piece of drawing. The
// records are plain values; colours are 0x00BBGGRR numbers (see ColorNumber.h).

#include "utils/gui/Canvas.h"

#include <QPixmap>
#include <QString>
#include <cstdint>

namespace utils {

enum class FontPitch : uint8_t
{
    Default,
    Variable,
    Fixed
};

// Font style bits of FONT_ATTRIB::style.
enum FontStyleBits : uint8_t
{
    fsBold = 0x01,
    fsItalic = 0x02,
    fsUnderline = 0x04,
    fsStrikeOut = 0x08,
};

struct BRUSH_ATTRIB
{
    QPixmap bitmap; // the brush's texture; null for a colour brush
    uint32_t color = 0xFFFFFF;
    Qt::BrushStyle style = Qt::SolidPattern;
};

struct FONT_ATTRIB
{
    QString name; // a Windows face name is mapped through FontMap.h when restored
    int size = 8; // points
    FontPitch pitch = FontPitch::Default;
    uint32_t color = 0;
    uint8_t style = 0; // FontStyleBits
};

struct PEN_ATTRIB
{
    uint32_t color = 0;
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    Qt::PenStyle style = Qt::SolidLine;
    int width = 1;
};

BRUSH_ATTRIB SaveBrushAttributes(const Canvas& canvas);
FONT_ATTRIB SaveFontAttributes(const Canvas& canvas);
PEN_ATTRIB SavePenAttributes(const Canvas& canvas);
FONT_ATTRIB MakeFontAttributes(const QString& name, int size, FontPitch pitch, uint32_t color,
                               uint8_t style);

// A brush record with a bitmap restores a texture brush; otherwise colour and style.
void RestoreBrushAttributes(Canvas& canvas, const BRUSH_ATTRIB& attrib);
void RestoreFontAttributes(Canvas& canvas, const FONT_ATTRIB& attrib);
void RestorePenAttributes(Canvas& canvas, const PEN_ATTRIB& attrib);

} // namespace utils
