/*
 * Shows a non-native QColorDialog preset to a colour number, with Russian button texts, runs it
 * through RunModalDialog, and converts the accepted colour back to a number.
 */
#include "utils/ui/ColorChoice.h"

#include "utils/gui/ColorNumber.h"
#include "utils/ui/DialogMode.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace utils {

std::optional<uint32_t> ChooseColorNumber(QWidget* parent, uint32_t current, const QString& title)
{
    QColorDialog dialog(ColorFromNumber(current), parent);
    // Only the non-native dialog is made of Qt widgets, so findChild can reach its button box.
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setWindowTitle(title);
    if (auto* box = dialog.findChild<QDialogButtonBox*>()) {
        if (QPushButton* ok = box->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("ОК"));
        if (QPushButton* cancel = box->button(QDialogButtonBox::Cancel))
            cancel->setText(QStringLiteral("Отмена"));
    }
    if (RunModalDialog(dialog, QDialog::Rejected, title) != QDialog::Accepted)
        return std::nullopt;
    const QColor chosen = dialog.currentColor();
    if (!chosen.isValid())
        return std::nullopt;
    // A chosen colour with alpha 0 comes back as clNone rather than as an RGB number.
    return ColorToNumber(chosen);
}

} // namespace utils
