/*
 * Turns one finished exchange into the local log's text lines and the remote log's two fixed-size
 * packets. ExchangeLogText writes stamped request and answer lines, with a failure message chosen
 * by the result. Packet lays out the fixed part that RemoteLogRequestPacket and
 * RemoteLogAnswerPacket share. OperationLetter supplies each packet's operation byte.
 */
#include "link/logs/ExchangeLogText.h"

#include "link/engine/Frames.h"
#include "link/engine/ZukExchange.h"
#include "utils/TimeText.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace zuk {

namespace {

// The date is written with the system's date separator, which is "." on the plants'
// machines.
const QString kRequestStamp = QStringLiteral(">>>--dd.mm.yyyy hh:nn:ss.mmm  ");
// The prefixes mark request, answer and notice lines, and each stamp is passed to
// FormatDateTimeText as its format.
const QString kAnswerStamp = QStringLiteral("<<<--dd.mm.yyyy hh:nn:ss.mmm  ");
const QString kClosingStamp = QStringLiteral("!!!--dd.mm.yyyy hh:nn:ss.mmm  ");
const QString kLineEnd = QStringLiteral("\r\n");

// What follows the received bytes for a failed check.
QString CheckText(ExchangeResult result)
{
    // A good check gives no text, and so do the no-answer and port results, because
    // ExchangeLogText writes those two itself.
    switch (result) {
    case ResultCrc:
        return QStringLiteral(" !!! Ошибка CRC !!!");
    case ResultOtherAddress:
        return QStringLiteral(" !!! Ошибка адреса устройства!!!");
    case ResultCommand:
        return QStringLiteral(" !!! Ошибка команды !!!");
    case ResultLength:
        return QStringLiteral(" !!! Длина принятого ответа не соответствует ожидаемой !!!");
    case ResultEcho:
        return QStringLiteral(" !!! Ошибка кадра данных !!!");
    default:
        return QString();
    }
}

// The packet's fixed part; `frame` is copied up to the packet's room, the rest stays zero.
QByteArray Packet(char kind, int operation, double time, uint8_t status, const QByteArray& frame,
                  int length)
{
    // The marker sits at bytes 0-1, bytes 2-5 stay zero, the kind is at 6, the operation letter at
    // 7, the time at 8-15, the status at 16, the frame length at 17 and the frame from 18 to the
    // packet's end.
    QByteArray packet(kRemoteLogPacketSize, '\0');
    auto* p = reinterpret_cast<uint8_t*>(packet.data());
    qToLittleEndian<uint16_t>(kRemoteLogMarker, p);
    p[6] = static_cast<uint8_t>(kind);
    p[7] = static_cast<uint8_t>(OperationLetter(operation));
    qToLittleEndian<double>(time, p + 8);
    p[16] = status;
    // The length is clamped to 0..78, and the copy also stops at the frame's own size. A 120-byte
    // frame gives length 78, and a length past the frame's end leaves the rest zero.
    const int n = std::clamp(length, 0, kRemoteLogFrameBytes);
    p[17] = static_cast<uint8_t>(n);
    std::memcpy(p + 18, frame.constData(), std::min<qsizetype>(n, frame.size()));
    return packet;
}

} // namespace

char OperationLetter(int operation)
{
    switch (operation) {
    case OpIdentify:
        return 'I';
    case OpState:
        return 'D';
    case OpTable14:
    case OpTable24:
        return 'S';
    case OpReadingsA:
    case OpReadingsN1:
    case OpColdJunction:
        return 'T';
    case OpResistances22:
    case OpResistances4:
        return 'R';
    case OpMillivolts:
        return 'E';
    case OpWriteModel1:
        return 'F';
    case OpWriteMultiA:
        return 'A';
    case OpWriteMultiN:
        return 'N';
    default:
        return ' ';
    }
}

QString ExchangeLogText(const ExchangeRecord& r)
{
    QString text = utils::FormatDateTimeText(kRequestStamp, r.requestTime) + FrameToHex(r.request) +
                   kLineEnd + utils::FormatDateTimeText(kAnswerStamp, r.answerTime);
    // These two results have no received bytes, so the answer line carries only the message.
    if (r.result == ResultNoAnswer) {
        text += QStringLiteral("!!! Нет ответа !!!");
    } else if (r.result == ResultPort) {
        text += QStringLiteral("!!! Ошибка порта !!!");
    } else {
        // The simulator puts nothing on the line, so nothing was received.
        if (!r.simulated)
            text += FrameToHex(r.answer);
        text += CheckText(r.result);
    }
    // The numeric result closes every record, even a good one, and the empty line follows it.
    text += QStringLiteral(" Error: ") + QString::number(int(r.result)) + kLineEnd + kLineEnd;
    return text;
}

QString LocalLogClosingText(double now)
{
    return LocalLogNoticeText(now, QStringLiteral("Снят флажок записи в журнал !!!"));
}

QString LocalLogNoticeText(double now, const QString& text)
{
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return utils::FormatDateTimeText(kClosingStamp, now) + line + kLineEnd + kLineEnd;
}

QByteArray RemoteLogRequestPacket(const ExchangeRecord& r)
{
    return Packet('Q', r.operation, r.requestTime, 0, r.request, int(r.request.size()));
}

QByteArray RemoteLogAnswerPacket(const ExchangeRecord& r)
{
    // When nothing was received the frame length is 0, so the frame bytes stay zero. The status
    // byte is the result negated into a byte, so a result of -3 is sent as 3.
    const bool nothing = r.result == ResultNoAnswer || r.result == ResultPort;
    const int length = nothing ? 0 : int(r.answerBuffer.size());
    return Packet('R', r.operation, r.answerTime, static_cast<uint8_t>(-int(r.result)),
                  r.answerBuffer, length);
}

} // namespace zuk
