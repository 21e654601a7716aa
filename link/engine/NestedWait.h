#pragma once
// Waiting on the GUI thread while timers, paints and messages go on, as the exchange does.

namespace zuk {

// Runs a nested event loop for the given number of milliseconds.
void WaitProcessingEvents(int ms);

} // namespace zuk
