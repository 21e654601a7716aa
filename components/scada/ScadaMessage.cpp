/*
 * Routes user messages to an installed handler, or to a modal message box when none is set. The
 * handler is one function-local static that every caller shares.
 */
#include "ScadaMessage.h"

#include "utils/UserMessage.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace scada {

namespace {

void showMessageBox(TScadaMessageKind kind, const QString& caption, const QString& text)
{
    // Any kind other than Warning or Information is shown as an error.
    int type = utils::mtError;
    if (kind == TScadaMessageKind::Warning)
        type = utils::mtWarning;
    else if (kind == TScadaMessageKind::Information)
        type = utils::mtInformation;
    utils::MsgDlgCaption(caption, text, type, utils::mbOK);
}

TScadaMessageHandler& currentHandler()
{
    static TScadaMessageHandler handler;
    return handler;
}

} // namespace

void ShowScadaMessage(TScadaMessageKind kind, const QString& caption, const QString& text)
{
    if (const TScadaMessageHandler& handler = currentHandler())
        handler(kind, caption, text);
    else
        showMessageBox(kind, caption, text);
}

TScadaMessageHandler SetScadaMessageHandler(TScadaMessageHandler handler)
{
    // Answering the previous handler lets a caller install its own for a while and then restore
    // the old one; setting an empty handler brings back the message box.
    TScadaMessageHandler previous = std::move(currentHandler());
    currentHandler() = std::move(handler);
    return previous;
}

QString ProgramFileName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

} // namespace scada
