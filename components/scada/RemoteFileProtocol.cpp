/*
 * Builds the byte images of the remote-file service's requests and frames its replies. Each
 * request starts as a zero-filled buffer of its fixed length with the opcode in byte 0. Handles,
 * offsets and counts follow as little-endian 32-bit words at fixed offsets, and write requests
 * carry their data after that header. FrameReply is called again on the bytes gathered so far
 * until it says whether to wait, to take a reply of a given length or to give up.
 * DescriptionOfInfoReply reads an info reply already framed as complete.
 */
#include "components/scada/RemoteFileProtocol.h"

#include "platform/Cp1251.h"
#include "platform/LittleEndian.h"

#include <algorithm>

namespace scada {

std::optional<QByteArray> EncodeRemoteFileName(const QString& name)
{
    // A NUL could not be told apart from the zero padding of the name field, so such names are
    // refused before encoding.
    if (name.contains(QChar(0)))
        return std::nullopt;
    QByteArray bytes = platform::ToCp1251(name);
    // Characters without a code come out as '?': only an exact round trip is the name.
    if (platform::FromCp1251(bytes) != name || bytes.size() > kRemoteNameBytes)
        return std::nullopt;
    return bytes;
}

namespace {

QByteArray Request(uint8_t opcode, int length)
{
    // The zero fill means unused bytes of a field, such as the tail of a short name, go out as
    // zeros.
    QByteArray r(length, '\0');
    r[0] = char(opcode);
    return r;
}

} // namespace

QByteArray MakeServerInfoRequest()
{
    return Request(rfServerInfo, 1);
}

QByteArray MakeOpenRequest(const QByteArray& encodedName, uint32_t mode)
{
    // 86 bytes: the opcode at 0, the name in bytes 1..81 and the mode in bytes 82..85. A longer
    // name would be cut at 81 bytes here.
    QByteArray r = Request(rfOpen, 86);
    const QByteArray name = encodedName.left(kRemoteNameBytes);
    std::copy(name.begin(), name.end(), r.begin() + 1);
    platform::WriteLE<uint32_t>(r.data() + 82, mode);
    return r;
}

QByteArray MakeReadRequest(int32_t handle, int32_t count)
{
    QByteArray r = Request(rfRead, 9);
    platform::WriteLE<uint32_t>(r.data() + 1, uint32_t(handle));
    platform::WriteLE<uint32_t>(r.data() + 5, uint32_t(count));
    return r;
}

QByteArray MakeReadFromRequest(int32_t handle, uint32_t offset, int32_t count)
{
    QByteArray r = Request(rfReadFrom, 13);
    platform::WriteLE<uint32_t>(r.data() + 1, uint32_t(handle));
    platform::WriteLE<uint32_t>(r.data() + 5, offset);
    platform::WriteLE<uint32_t>(r.data() + 9, uint32_t(count));
    return r;
}

QByteArray MakeWriteRequest(int32_t handle, const char* data, int32_t count)
{
    QByteArray r = Request(rfWrite, 9);
    platform::WriteLE<uint32_t>(r.data() + 1, uint32_t(handle));
    platform::WriteLE<uint32_t>(r.data() + 5, uint32_t(count));
    // The data follows the 9-byte header directly, so the request is 9 + count bytes and its
    // length agrees with the count in the header.
    r.append(data, count);
    return r;
}

QByteArray MakeWriteFromRequest(int32_t handle, uint32_t offset, const char* data, int32_t count)
{
    QByteArray r = Request(rfWriteFrom, 13);
    platform::WriteLE<uint32_t>(r.data() + 1, uint32_t(handle));
    platform::WriteLE<uint32_t>(r.data() + 5, offset);
    platform::WriteLE<uint32_t>(r.data() + 9, uint32_t(count));
    r.append(data, count);
    return r;
}

QByteArray MakeSeekRequest(int32_t handle, int32_t offset, int32_t origin)
{
    QByteArray r = Request(rfSeek, 13);
    platform::WriteLE<uint32_t>(r.data() + 1, uint32_t(handle));
    platform::WriteLE<uint32_t>(r.data() + 5, uint32_t(offset));
    platform::WriteLE<uint32_t>(r.data() + 9, uint32_t(origin));
    return r;
}

QByteArray MakeCloseRequest(int32_t handle)
{
    QByteArray r = Request(rfClose, 5);
    platform::WriteLE<uint32_t>(r.data() + 1, uint32_t(handle));
    return r;
}

ReplyFrame FrameReply(uint8_t opcode, const QByteArray& received, int askedCount)
{
    // A reply is complete once `length` bytes are present; any bytes after them are padding for
    // the caller to ignore.
    auto whenAtLeast = [&](int length) {
        return received.size() >= length ? ReplyFrame{ReplyFrame::Complete, length}
                                         : ReplyFrame{ReplyFrame::NeedMore};
    };
    if (received.isEmpty())
        return {ReplyFrame::NeedMore};
    const uint8_t first = uint8_t(received[0]);
    // The failure byte alone says everything the client uses: the error code after it
    // is optional.
    if (first == (opcode | kRemoteFailureBit))
        return {ReplyFrame::Complete, int(qMin<qsizetype>(received.size(), kRemoteHeaderSize))};
    if (first != opcode)
        return {ReplyFrame::Invalid};
    if (opcode == rfServerInfo)
        return whenAtLeast(kRemoteInfoReplySize);
    if (opcode != rfRead && opcode != rfReadFrom)
        return whenAtLeast(kRemoteHeaderSize);
    if (received.size() < kRemoteHeaderSize)
        return {ReplyFrame::NeedMore};
    // The count sits in bytes 1..4 and is read as signed, so a negative count means no data
    // follows.
    const int32_t n = int32_t(platform::ReadLE<uint32_t>(received.constData() + 1));
    // More data than asked for would overrun the caller's buffer.
    if (n > askedCount)
        return {ReplyFrame::Invalid};
    // Example: asked for 1024 with n = 100, the reply is complete once 105 bytes are in. With n =
    // -1 the 5-byte header alone is the reply.
    return whenAtLeast(kRemoteHeaderSize + qMax(n, 0));
}

QString DescriptionOfInfoReply(const QByteArray& reply)
{
    // mid stops at the end of the reply, so a short reply gives a shorter field; with no zero in
    // it, all of the field's bytes are the text.
    const QByteArray field = reply.mid(1, kRemoteDescriptionBytes);
    const qsizetype end = field.indexOf('\0');
    return platform::FromCp1251(end < 0 ? field : field.left(end));
}

} // namespace scada
