/*
 * Installs a message handler for its own lifetime that appends each message's kind, caption and
 * text to messages, then puts back the previous handler on destruction, so nested recorders must
 * end in reverse order.
 */
#pragma once
// Catches the SCADA components' message boxes for the length of a test.

#include "components/scada/ScadaMessage.h"

#include <QList>

struct RecordedMessage
{
    scada::TScadaMessageKind kind;
    QString caption;
    QString text;
};

class MessageRecorder
{
public:
    MessageRecorder()
    {
        previous_ = scada::SetScadaMessageHandler(
            [this](scada::TScadaMessageKind kind, const QString& caption, const QString& text) {
                messages.append({kind, caption, text});
            });
    }
    ~MessageRecorder() { scada::SetScadaMessageHandler(previous_); }

    QList<RecordedMessage> messages;

private:
    scada::TScadaMessageHandler previous_;
};
