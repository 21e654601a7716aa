#include "workstation/ui/ReportPreviewDialog.h"

namespace ws {

void TReportPreviewDialog::accept()
{
    // Nothing to do: the pages have been printed, the preview shows them still.
}

} // namespace ws
