/*
 * A QThread plays the high tone and then the low tone through the speaker routines, again and
 * again. It looks at the stop flag only after each pair. The destructor sets the flag and waits
 * for the thread to end.
 */
#include "workstation/sound/BeepThread.h"

#include "utils/SpeakerTone.h"

namespace ws {

TBeepThread::TBeepThread(bool createSuspended)
{
    if (!createSuspended)
        start();
}

TBeepThread::~TBeepThread()
{
    Terminate();
    wait();
}

void TBeepThread::Resume()
{
    if (!isRunning() && !isFinished())
        start();
}

void TBeepThread::Execute()
{
    while (!Terminated()) {
        utils::SpeakerTone(kHighToneHz, kToneMs);
        utils::SpeakerTone(kLowToneHz, kToneMs);
    }
}

} // namespace ws
