#include "components/scada/RBDialogs.h"

#include <QApplication>
#include <QMessageBox>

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
    return QCoreApplication::applicationName();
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
    return QMessageBox::question(nullptr, Caption(), text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

void RBShowError(const QString& text)
{
    if (Error()) {
        Error()(text);
        return;
    }
    QMessageBox::critical(nullptr, Caption(), text, QMessageBox::Ok);
}

} // namespace scada
