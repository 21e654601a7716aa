#include "ScadaMessage.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace scada {

namespace {

void showMessageBox(TScadaMessageKind kind, const QString& caption, const QString& text)
{
    QMessageBox::Icon icon = QMessageBox::Critical;
    if (kind == TScadaMessageKind::Warning)
        icon = QMessageBox::Warning;
    else if (kind == TScadaMessageKind::Information)
        icon = QMessageBox::Information;
    QMessageBox box(icon, caption, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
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
    TScadaMessageHandler previous = std::move(currentHandler());
    currentHandler() = std::move(handler);
    return previous;
}

QString ProgramFileName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

} // namespace scada
