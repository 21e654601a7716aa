/*
 * Routes driver request codes to the methods of a TouchMemoryDriver and holds the program-wide
 * driver choice. TMDriverCall unpacks each request's input before calling the matching virtual
 * method. CurrentTouchMemoryDriver returns the driver last given to SetTouchMemoryDriver, or a
 * function-local NoAdapterDriver while none is set.
 */
#include "link/touchmemory/TouchMemoryDriver.h"

#include "link/touchmemory/NoAdapterDriver.h"
#include "link/touchmemory/TouchMemoryErrors.h"

#include <QtEndian>

namespace touchmemory {

TouchMemoryDriver::~TouchMemoryDriver() = default;

int TMDriverCall(TouchMemoryDriver& driver, int code, const QByteArray& input, QByteArray& output)
{
    switch (code) {
    case kDriverOpen: {
        // Open needs four bytes: the adapter type in bytes 0..1 and the port in bytes 2..3. For
        // example, 02 00 01 00 opens adapter type 2 on port 1. Shorter input is error 3, and the
        // driver is not called.
        if (input.size() < 4)
            return tmeReadWrite;
        const auto* bytes = reinterpret_cast<const uchar*>(input.constData());
        return driver.Open(qFromLittleEndian<quint16>(bytes),
                           qFromLittleEndian<quint16>(bytes + 2));
    }
    case kDriverClose:
        driver.Close();
        return tmeNone;
    case kDriverSearch: {
        const int result = driver.Search(output);
        // Caps the result at 32 ROM codes of 8 bytes, whatever the driver returned; the driver's
        // result code passes through unchanged.
        if (output.size() > 256)
            output.truncate(256);
        return result;
    }
    case kDriverTransaction:
        return driver.Transaction(input, output);
    default:
        return tmeReadWrite;
    }
}

namespace {

// Not owned by this code; nullptr selects the fallback driver.
TouchMemoryDriver* gDriver = nullptr;

} // namespace

void SetTouchMemoryDriver(TouchMemoryDriver* driver)
{
    gDriver = driver;
}

TouchMemoryDriver& CurrentTouchMemoryDriver()
{
    // Built on the first call and kept until the program ends.
    static NoAdapterDriver linuxDriver;
    return gDriver ? *gDriver : linuxDriver;
}

} // namespace touchmemory
