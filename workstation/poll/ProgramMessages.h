#pragma once
// The window messages the workstation receives, delivered without its forms: the link
// program's data-ready message goes straight to the poll core, the close message to
// whoever ends the program.

#include <QObject>
#include <functional>

namespace platform {
class WindowPresence;
}

namespace ws {

class PollCore;

struct ProgramMessageTargets
{
    // The poll core once the plant has been loaded; nullptr before, when a data-ready
    // message is dropped. The core itself ignores the message before the first log-in
    // and after its stop.
    std::function<PollCore*()> Core;
    // The program's close, as the window system's.
    std::function<void()> Close;
};

// Delivers every message the presence receives while `context` exists.
void RouteProgramMessages(platform::WindowPresence& presence, QObject* context,
                          ProgramMessageTargets targets);

} // namespace ws
