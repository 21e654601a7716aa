#pragma once
// A meter that shows its value as text in a numeric font, left, right or centred.

#include "components/display/Meter.h"
#include "components/display/NumericFont.h"

#include <memory>

namespace display {

class TDigitalMeter : public TMeter
{
    Q_OBJECT

public:
    explicit TDigitalMeter(QWidget* parent = nullptr);
    ~TDigitalMeter() override;

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    TNumericFont& NumericFont() { return *numericFont_; }
    const TNumericFont& NumericFont() const { return *numericFont_; }
    // Takes the given font's settings.
    void SetNumericFont(const TNumericFont& font);

    // Left edge of the value text of width textWidth in a meter clientWidth wide.
    static int ValueLeft(TAlignment alignment, int clientWidth, int textWidth);

protected:
    void UpdateMeter() override;
    void UpdateValue() override;

private:
    TAlignment alignment_ = taLeftJustify;
    std::unique_ptr<TNumericFont> numericFont_;
};

} // namespace display
