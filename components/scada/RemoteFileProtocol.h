#pragma once
// Wire format of the remote-file service: one binary request, one binary reply.
// Multi-byte fields are little-endian 32-bit (the description numbers 16-bit), no padding.
//
// Every reply is framed by its first byte and, for reads, its count, so that a reply
// arriving in several pieces is gathered before it is examined:
//   info (0)            86 bytes: 0, description (zero-terminated within bytes 1..81),
//                       uint16 at 82, uint16 at 84
//   read (2, 3)         5 + n bytes: opcode, int32 n, n data bytes (none when n <= 0)
//   open, write, seek,
//   close (1, 4..7)     5 bytes: opcode, int32 result
//   any failure         opcode | 0x80, then an int32 error code of the service that
//                       may be left out (the failure byte alone is a whole reply)
// Bytes after the frame, up to the largest reply, are padding and are ignored.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace scada {

enum RemoteFileOpcode : uint8_t
{
    rfServerInfo = 0,
    rfOpen = 1,
    rfRead = 2,
    rfReadFrom = 3,
    rfWrite = 4,
    rfWriteFrom = 5,
    rfSeek = 6,
    rfClose = 7
};

constexpr uint8_t kRemoteFailureBit = 0x80;
constexpr int kRemoteChunk = 1024;       // largest read or write of one request
constexpr int kRemoteReplySize = 1040;   // largest reply
constexpr int kRemoteNameBytes = 81;     // file name field of the open request
constexpr int kRemoteInfoReplySize = 86; // server information reply
constexpr int kRemoteDescriptionBytes = 81;
constexpr int kRemoteHeaderSize = 5; // opcode + int32

// The single-byte form of a file name, or nothing when the name has a NUL, has a
// character without a code in code page 1251, or does not fit the name field.
std::optional<QByteArray> EncodeRemoteFileName(const QString& name);

QByteArray MakeServerInfoRequest();
QByteArray MakeOpenRequest(const QByteArray& encodedName, uint32_t mode);
QByteArray MakeReadRequest(int32_t handle, int32_t count);
QByteArray MakeReadFromRequest(int32_t handle, uint32_t offset, int32_t count);
QByteArray MakeWriteRequest(int32_t handle, const char* data, int32_t count);
QByteArray MakeWriteFromRequest(int32_t handle, uint32_t offset, const char* data, int32_t count);
QByteArray MakeSeekRequest(int32_t handle, int32_t offset, int32_t origin);
QByteArray MakeCloseRequest(int32_t handle);

// How long the reply to a request with `opcode` (asking for `askedCount` bytes when it
// reads) is, judged from the bytes received so far.
struct ReplyFrame
{
    enum State
    {
        NeedMore, // not enough bytes yet to know or to finish
        Complete, // `length` bytes make the reply
        Invalid   // the bytes cannot be a reply to this request
    };
    State state;
    int length = 0;
};
ReplyFrame FrameReply(uint8_t opcode, const QByteArray& received, int askedCount);

// The description text of an info reply: from byte 1 up to its zero, at most 81 bytes.
QString DescriptionOfInfoReply(const QByteArray& reply);

} // namespace scada
