#pragma once
// The message boxes the SCADA components show (writing an input parameter, a bad input
// index of a data bus). They go through one replaceable handler so that tests and the
// programs can decide how a message reaches the user; the default is the shared message dialog.

#include <QString>
#include <functional>

namespace scada {

enum class TScadaMessageKind
{
    Error,
    Warning,
    Information
};

using TScadaMessageHandler =
    std::function<void(TScadaMessageKind kind, const QString& caption, const QString& text)>;

void ShowScadaMessage(TScadaMessageKind kind, const QString& caption, const QString& text);

// Installs a handler and returns the one it replaces; an empty handler restores the
// default.
TScadaMessageHandler SetScadaMessageHandler(TScadaMessageHandler handler);

// The program's file name without its path, the caption of the parameters' messages.
QString ProgramFileName();

} // namespace scada
