/*
 * Every call fails with tmeNoAdapter, and Search also empties its result so callers see no
 * devices.
 */
#include "link/touchmemory/NoAdapterDriver.h"

#include "link/touchmemory/TouchMemoryErrors.h"

namespace touchmemory {

int NoAdapterDriver::Open(int, int)
{
    return tmeNoAdapter;
}

int NoAdapterDriver::Search(QByteArray& romCodes)
{
    romCodes.clear();
    return tmeNoAdapter;
}

int NoAdapterDriver::Transaction(const QByteArray&, QByteArray&)
{
    return tmeNoAdapter;
}

} // namespace touchmemory
