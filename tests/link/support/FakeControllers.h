#pragma once
// Controllers behind a scripted line (the peers of peers/ControllerBus.h), the requests
// written to them in short, and a fixture that wires the protocols to them.

#include "link/engine/ZukExchange.h"
#include "link/engine/ZukProtocols.h"
#include "link/support/LinkTestSupport.h"
#include "peers/ControllerBus.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace zuktest {

using peers::FakeBus;
using peers::FakeController;
using peers::Reading;

// A written request in short: "17", "3:004A/14", "6:807F=0CF3", "old:BE", "old:55/3".
QString Describe(const QByteArray& request);
QStringList DescribeAll(const QList<QByteArray>& written);

class ProtocolsTest : public ::testing::Test
{
protected:
    ProtocolsTest();

    // Adds a device in poll order and returns its index.
    int AddDevice(uint8_t address, uint8_t model, int baseNumber = 1);
    zuk::ZukDevice& Device(int i) { return ctx.devices.devices[i]; }
    QStringList Requests() const { return DescribeAll(line.written); }

    zuk::LinkContext ctx;
    RecordingView view;
    ScriptedTransport line;
    zuk::ZukExchange ex{ctx};
    zuk::ZukProtocols p{ctx, ex};
    FakeBus bus;
};

} // namespace zuktest
