#pragma once
// A reader wired to an in-memory 1-Wire line with a tcDal serial adapter on COM1.

#include "link/touchmemory/InMemoryOneWireBus.h"
#include "link/touchmemory/TouchMemory.h"
#include "link/touchmemory/TouchMemoryDriver.h"

#include <gtest/gtest.h>

namespace touchmemory::test {

class TouchMemoryLine : public ::testing::Test
{
protected:
    void SetUp() override { SetTouchMemoryDriver(&bus); }
    void TearDown() override { SetTouchMemoryDriver(nullptr); }

    // A reader on the line that has found its devices and selected device `number`.
    void Attach(TTouchMemory& reader, int number)
    {
        reader.SetConnexion(tcDalCOM1);
        reader.SetOnlineNo(number);
        ASSERT_EQ(reader.RegisterDevices(), bus.DeviceCount());
        ASSERT_EQ(reader.Error(), tmeNone);
    }

    InMemoryOneWireBus bus{4, 1};
};

} // namespace touchmemory::test
