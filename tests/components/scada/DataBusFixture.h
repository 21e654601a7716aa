#pragma once
// A data bus over a small buffer of sensor words (1/256 degree, valid -55..125) on a
// manual clock, for the bus tests.

#include "MessageRecorder.h"
#include "components/scada/DataBus.h"
#include "platform/DateTime.h"
#include "support/SensorInput.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <array>

class DataBusFixture : public testing::Test
{
protected:
    static constexpr double kStart = 45000.5; // 2023-03-15 12:00

    DataBusFixture() : clock(kStart) { platform::SetDefaultClock(&clock); }
    ~DataBusFixture() override { platform::SetDefaultClock(nullptr); }

    // Adds a sensor input on word `index` of the buffer.
    scada::TAnalogParameter* addSensor(int index, const QString& name = {})
    {
        scada::TAnalogParameter* p = testsupport::AddSensorInput(bus, words, index);
        p->Name = name;
        return p;
    }

    void setDegrees(int index, double degrees) { words[size_t(index)] = qint16(degrees * 256); }

    // One tick of the bus's own timer, the clock moved on by the bus's interval first.
    void timerTick()
    {
        clock.advanceMs(bus.Interval());
        bus.OnTick(bus.Timer());
    }

    MessageRecorder messages;
    platform::ManualClock clock;
    std::array<qint16, 8> words{};
    std::array<unsigned char, 2> bits{};
    scada::TDataBus bus;
};
