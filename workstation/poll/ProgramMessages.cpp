/*
 * Passes the window messages the presence receives on to the poll core or the close hook, through
 * a connection whose lambda owns the targets and lasts while the context object exists.
 */
#include "workstation/poll/ProgramMessages.h"

#include "platform/WindowPresence.h"
#include "workstation/poll/PollCore.h"

namespace ws {

namespace {

void DeliverProgramMessage(quint32 message, const ProgramMessageTargets& targets)
{
    // Messages other than data-ready and close are ignored.
    if (message == platform::WM_ZUKDATA) {
        // The core getter is asked on every message, so a core made after routing began still
        // receives it; a missing getter or a null core drops the message.
        if (PollCore* core = targets.Core ? targets.Core() : nullptr)
            core->ZukDataMessage();
    } else if (message == platform::WM_CLOSE) {
        if (targets.Close)
            targets.Close();
    }
}

} // namespace

void RouteProgramMessages(platform::WindowPresence& presence, QObject* context,
                          ProgramMessageTargets targets)
{
    QObject::connect(&presence, &platform::WindowPresence::messageReceived, context,
                     [targets = std::move(targets)](quint32 message) {
                         DeliverProgramMessage(message, targets);
                     });
}

} // namespace ws
