/*
 * Sends the report-base questions and error notices to the handlers installed by
 * SetRBDialogHandlers, or to the message dialog when none is set. Both handlers live in
 * function-local statics, so they exist on first use whatever order statics are built in.
 */
#include "components/scada/RBDialogs.h"

#include "utils/ApplicationTitle.h"
#include "utils/ModalResult.h"
#include "utils/UserMessage.h"

#include <QCoreApplication>

namespace scada {
namespace {

RBConfirmHandler& Confirm()
{
    static RBConfirmHandler handler;
    return handler;
}

RBErrorHandler& Error()
{
    static RBErrorHandler handler;
    return handler;
}

QString Caption()
{
    return utils::ApplicationTitle();
}

} // namespace

void SetRBDialogHandlers(RBConfirmHandler confirm, RBErrorHandler error)
{
    Confirm() = std::move(confirm);
    Error() = std::move(error);
}

bool RBConfirm(const QString& text)
{
    if (Confirm())
        return Confirm()(text);
    // Any answer other than Yes counts as a refusal.
    return utils::MsgDlgCaption(Caption(), text, utils::mtConfirmation,
                                utils::mbYes | utils::mbNo) == utils::mrYes;
}

void RBShowError(const QString& text)
{
    if (Error()) {
        Error()(text);
        return;
    }
    utils::MsgDlgCaption(Caption(), text, utils::mtError, utils::mbOK);
}

} // namespace scada
