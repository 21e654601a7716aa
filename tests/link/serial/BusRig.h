#pragma once
// Several controllers on one line at the far end of a pseudo-terminal (BusPeer), polled by
// the program's own cycle: each cycle's records are held against what the peer measured.

#include "link/engine/PollCycle.h"
#include "link/serial/Comm32e.h"
#include "link/serial/CommTransport.h"
#include "link/support/BusPeer.h"
#include "link/support/LinkTestSupport.h"
#include "platform/DateTime.h"

#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bus_rig {

using zuk::test::BusPeer;
using Fault = BusPeer::Fault;

const std::vector<uint8_t> kAddresses = {1, 2, 3};
const std::vector<uint8_t> kFourAddresses = {1, 2, 3, 4};
const std::vector<uint8_t> kEightAddresses = {1, 2, 3, 4, 5, 6, 7, 8};
constexpr int kChannels = 4; // of each controller, unless a case asks for more
constexpr int kSensors = 4;
// The program's own least answer time-out and measuring time, and a controller's turnaround
// on a line of 9600 bit/s.
constexpr int kWaitTimeoutMs = 250;
constexpr int kMeasureWaitMs = 250;
constexpr int kTurnaroundMs = 40;
// The answer time-out of a channel read.
constexpr int kT = kWaitTimeoutMs + kMeasureWaitMs;

// What one cycle published, and what the line carried for it.
struct CycleResult
{
    qint64 ms = 0;
    int requests = 0;              // the peer received
    int good = 0;                  // records with readings of this cycle
    int wrong = 0;                 // of them, holding another channel's answer or an older one
    int lateTaken = 0;             // of the wrong, holding an answer the peer sent only once:
                                   // a late answer taken for a later request, not a copy
    int failed = 0;                // records of this cycle written as failed reads
    std::map<uint8_t, int> goodOf; // by controller
    std::string story;             // the cycle's exchanges and line events
    int goodOfController(uint8_t address) const
    {
        const auto it = goodOf.find(address);
        return it == goodOf.end() ? 0 : it->second;
    }
};

class Bus
{
public:
    explicit Bus(unsigned seed, int channels = kChannels,
                 const std::vector<uint8_t>& addresses = kAddresses);

    static int Number(uint8_t address, int channel) { return (address - 1) * 12 + channel; }

    CycleResult Cycle();

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<BusPeer> peer;
    zuk::TComm32e comm;
    zuk::CommTransport transport{comm};
    platform::ManualClock clock{46000.5};
    zuk::LinkContext ctx;
    zuktest::RecordingView view;
    zuk::PollCycle cycle{ctx};
    int channels_;
    std::vector<uint8_t> addresses_;
    int cycles_ = 0;
};

qint64 Median(std::vector<qint64> ms);

// Each controller a cycle's story gives up for the rest of the cycle, with the exchanges that
// led to it: what explains failed readings.
std::vector<std::string> GiveUps(const std::string& story);

} // namespace bus_rig
