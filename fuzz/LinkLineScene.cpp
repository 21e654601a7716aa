/*
 * Wires the poll cycle to a FunctionLine whose answers come from a function, and converts answer
 * blocks between their form on the line and their form in a fuzz input. The scene constructor
 * makes the data file and fixes the clock, the settings and the controller table in the context.
 * It then hands the line to the cycle's exchange and stops the cycle, so a cycle runs only when
 * RunCycle asks.
 */
#include "fuzz/LinkLineScene.h"

#include "link/engine/Frames.h"
#include "link/engine/ZukDataFile.h"

#include <QTimer>

namespace fuzz {

bool FunctionLine::Write(const QByteArray& frame)
{
    const std::optional<QByteArray> answer = peer_(frame);
    if (!answer)
        return true;
    // The answer arrives on a later turn of the event loop, not inside Write, so the exchange sees
    // it only after the write has returned. A request with no answer still counts as a successful
    // write.
    QTimer::singleShot(0, this, [this, block = *answer] { Q_EMIT BlockReceived(block); });
    return true;
}

LinkLineScene::LinkLineScene(const QString& dataFilePath, FunctionLine::Peer peer)
    : line_(std::move(peer))
{
    zuk::CreateDataFile(dataFilePath);
    ctx_.now = [] { return 46000.5; };
    ctx_.settings.requestCount = 1;
    ctx_.settings.waitTimeout = 1;
    ctx_.settings.measureWait = 0; // the answers come at once
    ctx_.settings.filterCount = 0;
    ctx_.settings.oldProtocol = true;
    // A ЗУК-А1: suspensions 1 (3 levels) and 6 (6 levels).
    ctx_.devices.add(4, 1);
    ctx_.levels.levelCount[1] = 3;
    ctx_.levels.levelCount[6] = 6;
    // A ЗУК-Н1 with suspension 30 on channel 3 of its device map.
    ctx_.devices.add(7, 1);
    zuk::ZukMapRecord& rec = *ctx_.map.record(7);
    rec.numbers.fill(-1);
    rec.numbers[2] = 30;
    rec.types[2] = zuk::TypeDigital;
    rec.recount(7);
    ctx_.levels.levelCount[30] = 6;
    // An old-frame controller: suspensions 40 (2 levels) and 42 (3 levels).
    ctx_.devices.add(5, 40);
    ctx_.levels.levelCount[40] = 2;
    ctx_.levels.levelCount[42] = 3;

    cycle_.setDataFilePath(dataFilePath);
    cycle_.setNotifier([] {});
    cycle_.exchange().SetTransport(&line_);
    cycle_.StopBtnClick(); // cycles only when asked
}

QByteArray EncodeAnswer(const QByteArray& block)
{
    if (block.size() > 2) {
        const QByteArray body = block.left(block.size() - 2);
        const uint16_t crc =
            zuk::ModbusCRC(reinterpret_cast<const uint8_t*>(body.constData()), int(body.size()));
        // The CRC is compared low byte first. On a match the stored form is 1 followed by the body
        // without the CRC, so DecodeAnswer recomputes it even after the body is mutated.
        if (uint8_t(block[block.size() - 2]) == (crc & 0xFF) &&
            uint8_t(block[block.size() - 1]) == (crc >> 8))
            return QByteArray(1, '\1') + body;
    }
    return QByteArray(1, '\0') + block;
}

QByteArray DecodeAnswer(const QByteArray& stored)
{
    if (stored.isEmpty())
        return {};
    QByteArray block = stored.mid(1);
    if (stored[0] == '\1') {
        const uint16_t crc =
            zuk::ModbusCRC(reinterpret_cast<const uint8_t*>(block.constData()), int(block.size()));
        block.append(char(crc & 0xFF));
        block.append(char(crc >> 8));
    }
    return block;
}

} // namespace fuzz
