#pragma once
// The preview of the temperature journal. Printing from its tool bar leaves it open, so
// the dispatcher may print again or go on reading; only closing it (its close button, Esc,
// the window's close box) ends it.

#include <QPrintPreviewDialog>

namespace ws {

class TReportPreviewDialog : public QPrintPreviewDialog
{
    Q_OBJECT
public:
    // Made nine tenths as large as the screen it opens on.
    TReportPreviewDialog(QPrinter* printer, QWidget* parent);

    // The tool bar's print ends with an accept: the preview stays.
    void accept() override;
};

} // namespace ws
