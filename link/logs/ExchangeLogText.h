#pragma once
// The text and the packets by which one finished exchange is logged: the lines of the
// local log file and the two 96-byte packets of the remote log.

#include "link/engine/LinkView.h"

#include <QByteArray>
#include <QString>

namespace zuk {

constexpr int kRemoteLogPacketSize = 96;
constexpr int kRemoteLogFrameBytes = 78;
constexpr uint16_t kRemoteLogMarker = 0xA5A5;

// The operation's letter for the remote log ("I", "D", "S", "T", "R", "E", "F", "A",
// "N"); a blank for an operation without one.
char OperationLetter(int operation);

// Request line, answer line and result of one exchange, each line ended by CR LF and the
// result followed by an empty line.
QString ExchangeLogText(const ExchangeRecord& record);

// The line that closes a local log file when logging is switched off.
QString LocalLogClosingText(double now);

// A line of the program's own in the local log, outside an exchange (a missing table, a
// dropped answer, the port lost or back): the time stamp of the closing line, the text on
// one line (line breaks become blanks), CR LF and an empty line.
QString LocalLogNoticeText(double now, const QString& text);

// The request ('Q') and answer ('R') packets of one exchange. Frame bytes beyond the
// frame's length are zero; a frame longer than the packet's room is cut to it.
QByteArray RemoteLogRequestPacket(const ExchangeRecord& record);
QByteArray RemoteLogAnswerPacket(const ExchangeRecord& record);

} // namespace zuk
