/*
 * Lets the exchange wait without freezing the GUI by spinning a local event loop until a
 * single-shot timer quits it.
 */
#include "link/engine/NestedWait.h"

#include <QEventLoop>
#include <QTimer>

namespace zuk {

void WaitProcessingEvents(int ms)
{
    // A zero or negative wait returns at once, with no loop run and so no events processed.
    if (ms <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace zuk
