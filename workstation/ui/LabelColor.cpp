/*
 * Turns a stored label colour value into a choice and then paints a widget's background from it.
 * ResolveLabelColor tests the special values before the plain colour branch, so none of them is
 * ever taken as a colour. ApplyLabelColor either switches background filling off, or sets the
 * background role's colour and switches filling on.
 */
#include "workstation/ui/LabelColor.h"

#include "utils/gui/ColorNumber.h"

namespace ws {

LabelColorChoice ResolveLabelColor(uint32_t value)
{
    LabelColorChoice choice;
    if (value == kLabelTransparent)
        choice.transparent = true;
    else if (value == 0 || value == kLabelParentColor)
        choice.parentColor = true;
    else if (value == kLabelBlack)
        choice.color = 0;
    else
        choice.color = value;
    return choice;
}

void ApplyLabelColor(QWidget& label, uint32_t value)
{
    const LabelColorChoice choice = ResolveLabelColor(value);
    if (choice.transparent) {
        label.setAutoFillBackground(false);
        return;
    }
    QColor color;
    if (choice.parentColor) {
        const QWidget* parent = label.parentWidget();
        // With no parent, the label's own Window colour is used instead.
        color = parent ? parent->palette().color(parent->backgroundRole())
                       : label.palette().color(QPalette::Window);
    } else {
        color = utils::ColorFromNumber(choice.color);
    }
    QPalette palette = label.palette();
    palette.setColor(label.backgroundRole(), color);
    label.setPalette(palette);
    label.setAutoFillBackground(true);
}

} // namespace ws
