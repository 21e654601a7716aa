/*
 * Shows a message with a single OK button, captioned with the application title, or the
 * workstation title when that is empty.
 */
#include "workstation/ui/ReportFormContext.h"

#include "utils/ApplicationTitle.h"
#include "utils/ui/MsgDlg.h"
#include "workstation/ui/FactoryMapForm.h"

namespace ws {

void ReportFormMessage(const QString& text, int kind)
{
    const QString title = utils::ApplicationTitle();
    utils::MsgDlgCaption(title.isEmpty() ? kWorkstationTitle : title, text, kind, utils::mbOK);
}

} // namespace ws
