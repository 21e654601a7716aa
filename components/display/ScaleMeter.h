#pragma once
// The base of the scale instruments: a scale with short, long and labelled mark cuts,
// value labels, up to five coloured value ranges and a pointer line. The descendants lay
// the scale out (straight band or ring sector); the base fixes the drawing order: scale
// with its sectors, cuts, labels, caption, pointer.

#include "components/display/CheckSector.h"
#include "components/display/Meter.h"
#include "components/display/NumericFont.h"

#include <array>
#include <memory>

namespace display {

class TScaleMeter : public TMeter
{
    Q_OBJECT

public:
    static constexpr int kSectorCount = 5;

    explicit TScaleMeter(QWidget* parent = nullptr);
    ~TScaleMeter() override;

    int ArrowColor() const { return arrowColor_; }
    void SetArrowColor(int value);
    int ArrowLength() const { return arrowLength_; }
    void SetArrowLength(int value);
    int ArrowWidth() const { return arrowWidth_; }
    void SetArrowWidth(int value);
    // Sectors 1..5; the meter's own objects, never replaced.
    TCheckSector* CheckSector(int index) const;
    // The own sector takes the source's settings (hidden while it takes them).
    void SetCheckSector(int index, const TCheckSector* source);
    int LongCutColor() const { return longCutColor_; }
    void SetLongCutColor(int value);
    int LongCutLength() const { return longCutLength_; }
    // A length above MarkCutLength raises MarkCutLength to it.
    void SetLongCutLength(int value);
    double LongCutValue() const { return longCutValue_; }
    void SetLongCutValue(double value);
    bool MarkAlign() const { return markAlign_; }
    void SetMarkAlign(bool value);
    int MarkCutLength() const { return markCutLength_; }
    // A length below LongCutLength is ignored.
    void SetMarkCutLength(int value);
    double MarkCutValue() const { return markCutValue_; }
    void SetMarkCutValue(double value);
    double MaxValue() const { return maxValue_; }
    void SetMaxValue(double value);
    double MinValue() const { return minValue_; }
    void SetMinValue(double value);
    double ValueRange() const { return maxValue_ - minValue_; }
    bool ScaleAnchor() const { return scaleAnchor_; }
    // True: the scale fills the bitmap from the next drawing on.
    void SetScaleAnchor(bool value);
    int ScaleBorderColor() const { return scaleBorderColor_; }
    void SetScaleBorderColor(int value);
    int ScaleColor() const { return scaleColor_; }
    void SetScaleColor(int value);
    TNumericFont& ScaleFont() { return *scaleFont_; }
    const TNumericFont& ScaleFont() const { return *scaleFont_; }
    void SetScaleFont(const TNumericFont& font);
    int ShortCutColor() const { return shortCutColor_; }
    void SetShortCutColor(int value);
    int ShortCutLength() const { return shortCutLength_; }
    void SetShortCutLength(int value);
    double ShortCutValue() const { return shortCutValue_; }
    void SetShortCutValue(double value);

protected:
    void UpdateMeter() override;
    void UpdateValue() override;

    // The scale body; it draws the visible sectors too (RepaintSectors).
    virtual void RepaintScale(utils::Canvas& canvas) = 0;
    virtual void RepaintCheckSector(utils::Canvas& canvas, const TCheckSector& sector) = 0;
    // Cuts every step in the colour, length pixels long.
    virtual void RepaintCut(utils::Canvas& canvas, int color, int length, double step) = 0;
    virtual void RepaintScaleValues(utils::Canvas& canvas) = 0;
    virtual void RepaintArrow(utils::Canvas& canvas) = 0;

    // RepaintCheckSector for every visible sector, the first one first.
    void RepaintSectors(utils::Canvas& canvas);
    // The canvas takes the scale font; returns the height of the text "0".
    int SelectScaleFont(utils::Canvas& canvas) const;
    // Turns ScaleAnchor off without drawing (a scale bound was set).
    void DropScaleAnchor() { scaleAnchor_ = false; }

private:
    template <typename T> void SetAndInvalidate(T& field, T value);

    int arrowColor_ = 0x000000;
    int arrowLength_ = 30;
    int arrowWidth_ = 1;
    std::array<std::unique_ptr<TCheckSector>, kSectorCount> sectors_;
    int longCutColor_ = 0x000000;
    int longCutLength_ = 20;
    double longCutValue_ = 30;
    bool markAlign_ = true;
    int markCutLength_ = 20;
    double markCutValue_ = 30;
    double maxValue_ = 360;
    double minValue_ = 0;
    bool scaleAnchor_ = false;
    int scaleBorderColor_ = 0x000000;
    int scaleColor_ = 0xFFFFFF;
    std::unique_ptr<TNumericFont> scaleFont_;
    int shortCutColor_ = 0x000000;
    int shortCutLength_ = 10;
    double shortCutValue_ = 10;
};

} // namespace display
