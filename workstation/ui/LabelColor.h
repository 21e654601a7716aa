#pragma once
// The colour rule of map labels: 0x1FFFFFFF transparent; 0 or 0x20000000 the parent's
// colour; 0x21000000 black; any other value that colour.

#include <QWidget>
#include <cstdint>

namespace ws {

constexpr uint32_t kLabelTransparent = 0x1FFFFFFF;
constexpr uint32_t kLabelParentColor = 0x20000000;
constexpr uint32_t kLabelBlack = 0x21000000;

struct LabelColorChoice
{
    bool transparent = false;
    bool parentColor = false;
    uint32_t color = 0; // 0x00BBGGRR, meaningful when neither flag is set
};

LabelColorChoice ResolveLabelColor(uint32_t value);

// Applies the rule to a label widget: transparent leaves the background unpainted; the
// parent's colour is taken from the parent widget's background at the call.
void ApplyLabelColor(QWidget& label, uint32_t value);

} // namespace ws
