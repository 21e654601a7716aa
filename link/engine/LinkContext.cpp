/*
 * Builds the shared engine context with a do-nothing view and the platform clock, and finds a
 * device by bus address through the table's address index.
 */
#include "link/engine/LinkContext.h"

#include "link/engine/NestedWait.h"
#include "platform/DateTime.h"

namespace zuk {

LinkContext::LinkContext() : view(&nullView_), now([] { return platform::DefaultClock().now(); }) {}

ZukDevice* LinkContext::deviceAt(int address)
{
    if (address < 1 || address > kMaxAddress)
        return nullptr;
    const int i = devices.addressIndex[address];
    // Checked against count too, so an index entry past the devices added finds nothing.
    return i >= 0 && i < devices.count ? &devices.devices[i] : nullptr;
}

void LinkContext::TuningPause() const
{
    if (view->TuningMode())
        WaitProcessingEvents(settings.tuningPause);
}

} // namespace zuk
