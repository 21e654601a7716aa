/*
 * Holds a meter's scale settings and draws the scale into the meter's bitmap. Most setters change
 * one field and invalidate only on a real change. UpdateMeter paints in a fixed order onto the
 * bitmap from PrepareBitmap: the scale, then the short, long and mark cuts, the values, the
 * caption, and the arrow last. The check sectors are owned here, numbered from 1 for callers, and
 * RepaintSectors paints the visible ones.
 */
#include "components/display/ScaleMeter.h"

#include "utils/gui/Canvas.h"
#include "utils/gui/ColorNumber.h"
#include "utils/gui/FontMap.h"

#include <QPainter>

namespace display {

TScaleMeter::TScaleMeter(QWidget* parent) : TMeter(parent), scaleFont_(new TNumericFont)
{
    // The scale starts with a fixed-pitch font and no decimal digits. Any later change to the
    // numeric font invalidates the meter through the Changed connection.
    QFont fixed = utils::MakeFont(QStringLiteral("Courier New"), 8);
    fixed.setFixedPitch(true);
    scaleFont_->SetFont(fixed);
    scaleFont_->SetDigits(0);
    connect(scaleFont_.get(), &TNumericFont::Changed, this, &TScaleMeter::Invalidate);
    // The caption starts centred on the control's size at construction.
    SetCaptionAlign(caCenter);
    SetCaptionLeft(width() / 2);
    SetCaptionTop(height() / 2);
    for (auto& sector : sectors_) {
        sector = std::make_unique<TCheckSector>();
        sector->SetParent(this);
    }
}

TScaleMeter::~TScaleMeter() = default;

// Shared by the plain setters: an equal value leaves the meter alone, so setting it again causes
// no redraw.
template <typename T> void TScaleMeter::SetAndInvalidate(T& field, T value)
{
    if (field == value)
        return;
    field = value;
    Invalidate();
}

void TScaleMeter::SetArrowColor(int value)
{
    SetAndInvalidate(arrowColor_, value);
}
void TScaleMeter::SetArrowLength(int value)
{
    SetAndInvalidate(arrowLength_, value);
}
void TScaleMeter::SetArrowWidth(int value)
{
    SetAndInvalidate(arrowWidth_, value);
}
void TScaleMeter::SetLongCutColor(int value)
{
    SetAndInvalidate(longCutColor_, value);
}
void TScaleMeter::SetLongCutValue(double value)
{
    SetAndInvalidate(longCutValue_, value);
}
void TScaleMeter::SetMarkAlign(bool value)
{
    SetAndInvalidate(markAlign_, value);
}
void TScaleMeter::SetMarkCutValue(double value)
{
    SetAndInvalidate(markCutValue_, value);
}
void TScaleMeter::SetMaxValue(double value)
{
    SetAndInvalidate(maxValue_, value);
}
void TScaleMeter::SetMinValue(double value)
{
    SetAndInvalidate(minValue_, value);
}
void TScaleMeter::SetScaleBorderColor(int value)
{
    SetAndInvalidate(scaleBorderColor_, value);
}
void TScaleMeter::SetScaleColor(int value)
{
    SetAndInvalidate(scaleColor_, value);
}
void TScaleMeter::SetShortCutColor(int value)
{
    SetAndInvalidate(shortCutColor_, value);
}
void TScaleMeter::SetShortCutLength(int value)
{
    SetAndInvalidate(shortCutLength_, value);
}
void TScaleMeter::SetShortCutValue(double value)
{
    SetAndInvalidate(shortCutValue_, value);
}

void TScaleMeter::SetLongCutLength(int value)
{
    if (longCutLength_ == value)
        return;
    longCutLength_ = value;
    // Mark cuts are never shorter than long cuts. Raising the long length to 12 lifts a mark
    // length of 10 to 12, while lowering it leaves the mark as it is.
    markCutLength_ = qMax(markCutLength_, value);
    Invalidate();
}

void TScaleMeter::SetMarkCutLength(int value)
{
    // A mark length below the long cut length is ignored.
    if (markCutLength_ == value || value < longCutLength_)
        return;
    markCutLength_ = value;
    Invalidate();
}

void TScaleMeter::SetScaleAnchor(bool value)
{
    if (scaleAnchor_ == value)
        return;
    scaleAnchor_ = value;
    // Turning the anchor off stores it without a redraw.
    if (value)
        Invalidate();
}

void TScaleMeter::SetScaleFont(const TNumericFont& font)
{
    // This invalidates even when the font is unchanged.
    scaleFont_->Assign(font);
    Invalidate();
}

TCheckSector* TScaleMeter::CheckSector(int index) const
{
    // Sectors are numbered from 1; 0, or any index past kSectorCount, gives null.
    if (index < 1 || index > kSectorCount)
        return nullptr;
    return sectors_[index - 1].get();
}

void TScaleMeter::SetCheckSector(int index, const TCheckSector* source)
{
    TCheckSector* own = CheckSector(index);
    // Copying from null, or a sector onto itself, changes nothing.
    if (!own || !source || source == own)
        return;
    // The sector is hidden while its fields are copied, and only then takes the source's
    // visibility.
    own->SetVisible(false);
    own->SetColor(source->Color());
    own->SetMaximum(source->Maximum());
    own->SetMinimum(source->Minimum());
    own->SetPosition(source->Position());
    own->SetWidth(source->Width());
    own->SetVisible(source->Visible());
}

void TScaleMeter::RepaintSectors(utils::Canvas& canvas)
{
    for (const auto& sector : sectors_)
        if (sector->Visible())
            RepaintCheckSector(canvas, *sector);
}

int TScaleMeter::SelectScaleFont(utils::Canvas& canvas) const
{
    canvas.painter().setFont(scaleFont_->Font());
    canvas.setFontColor(utils::ColorFromNumber(scaleFont_->Color()));
    // The scale font and its colour go to the canvas, and the height of a digit is returned.
    return canvas.TextHeight(QStringLiteral("0"));
}

void TScaleMeter::UpdateMeter()
{
    QImage& bitmap = PrepareBitmap();
    // Without a bitmap nothing is drawn.
    if (bitmap.isNull())
        return;
    QPainter painter(&bitmap);
    utils::Canvas canvas(painter);
    RepaintScale(canvas);
    painter.setBrush(utils::ColorFromNumber(scaleColor_));
    RepaintCut(canvas, shortCutColor_, shortCutLength_, shortCutValue_);
    RepaintCut(canvas, longCutColor_, longCutLength_, longCutValue_);
    // The mark cuts take the long cuts' colour.
    RepaintCut(canvas, longCutColor_, markCutLength_, markCutValue_);
    RepaintScaleValues(canvas);
    RepaintCaption(canvas);
    // The arrow comes last so it lies over the scale, the cuts and the text.
    RepaintArrow(canvas);
}

void TScaleMeter::UpdateValue()
{
    RefreshContent();
}

} // namespace display
