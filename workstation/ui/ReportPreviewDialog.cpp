#include "workstation/ui/ReportPreviewDialog.h"

#include <QGuiApplication>
#include <QScreen>

namespace ws {

TReportPreviewDialog::TReportPreviewDialog(QPrinter* printer, QWidget* parent)
    : QPrintPreviewDialog(printer, parent)
{
    // Nine tenths of the screen: the page reads, and the tool bar shows all its buttons,
    // "Печать" among them, also at 1024 x 768.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QSize room = screen->availableGeometry().size();
        resize(room.width() * 9 / 10, room.height() * 9 / 10);
    }
}

void TReportPreviewDialog::accept()
{
    // Nothing to do: the pages have been printed, the preview shows them still.
}

} // namespace ws
