/*
 * Gives dialog forms an 11-pixel DejaVu Sans, falling back to any sans-serif face.
 */
#include "utils/DialogFont.h"

namespace utils {

QFont DialogFormFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

} // namespace utils
