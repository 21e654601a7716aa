/*
 * Maps the five Windows icon identifiers to the current style's standard pixmaps. Any other
 * identifier, 0 included, returns a null icon before the style is consulted. NoticeWindow tests
 * for that null icon with isNull.
 */
#include "utils/ui/SystemIcons.h"

#include <QApplication>
#include <QStyle>

namespace utils {

QIcon SystemIcon(int id)
{
    QStyle::StandardPixmap pixmap;
    switch (id) {
    case IDI_APPLICATION:
        pixmap = QStyle::SP_DesktopIcon;
        break;
    case IDI_HAND:
        pixmap = QStyle::SP_MessageBoxCritical;
        break;
    case IDI_QUESTION:
        pixmap = QStyle::SP_MessageBoxQuestion;
        break;
    case IDI_EXCLAMATION:
        pixmap = QStyle::SP_MessageBoxWarning;
        break;
    case IDI_ASTERISK:
        pixmap = QStyle::SP_MessageBoxInformation;
        break;
    default:
        return {};
    }
    return QApplication::style()->standardIcon(pixmap);
}

} // namespace utils
