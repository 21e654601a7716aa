// Framing of the remote-file service's replies, judged from the bytes received so far.
#include "components/scada/RemoteFileProtocol.h"

#include <QtEndian>
#include <gtest/gtest.h>

using namespace scada;

namespace {

// Five bytes: a first byte and a little-endian 32-bit value after it, the header shape of most
// replies.
QByteArray Header(int first, int32_t value)
{
    QByteArray r(5, '\0');
    r[0] = char(first);
    qToLittleEndian<int32_t>(value, r.data() + 1);
    return r;
}

// The opcode the reply answers, the bytes received so far, the count a read asked for, the
// expected state, and the expected length when complete.
struct FrameCase
{
    const char* what;
    int opcode;
    QByteArray received;
    int asked;
    ReplyFrame::State state;
    int length;
};

TEST(RemoteFileProtocol, RepliesAreFramedByOpcodeAndCount)
{
    // Information replies are whole at 86 bytes; read replies are 5 header bytes plus the count
    // they state, 100 giving 105; a count above the one asked, 101 over 100, is invalid, as is a
    // first byte that is neither the opcode nor its failure form.
    const FrameCase cases[] = {
        {"nothing yet", 1, {}, 0, ReplyFrame::NeedMore, 0},
        {"open, partial", 1, Header(1, 9).left(3), 0, ReplyFrame::NeedMore, 0},
        {"open, whole", 1, Header(1, 9), 0, ReplyFrame::Complete, 5},
        {"failure reply", 1, Header(0x81, 2), 0, ReplyFrame::Complete, 5},
        {"failure byte alone", 6, QByteArray(1, '\x86'), 0, ReplyFrame::Complete, 1},
        {"failure reply of a read", 2, Header(0x82, 5), 1024, ReplyFrame::Complete, 5},
        {"foreign opcode", 6, Header(1, 9), 0, ReplyFrame::Invalid, 0},
        {"info, partial", 0, QByteArray(40, '\0'), 0, ReplyFrame::NeedMore, 0},
        {"info, whole", 0, QByteArray(86, '\0'), 0, ReplyFrame::Complete, 86},
        {"read, header only", 2, Header(2, 100), 1024, ReplyFrame::NeedMore, 0},
        {"read, data partial", 2, Header(2, 100) + QByteArray(60, 'x'), 1024, ReplyFrame::NeedMore,
         0},
        {"read, whole", 2, Header(2, 100) + QByteArray(100, 'x'), 1024, ReplyFrame::Complete, 105},
        {"read, end of file", 2, Header(2, 0), 1024, ReplyFrame::Complete, 5},
        {"read, more than asked", 3, Header(3, 101), 100, ReplyFrame::Invalid, 0},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ReplyFrame frame = FrameReply(uint8_t(c.opcode), c.received, c.asked);
        EXPECT_EQ(frame.state, c.state);
        // Length is compared only when the frame is complete.
        if (c.state == ReplyFrame::Complete) {
            EXPECT_EQ(frame.length, c.length);
        }
    }
}

TEST(RemoteFileProtocol, DescriptionStopsAtItsZeroOrItsField)
{
    QByteArray reply(86, '\0');
    reply.replace(1, 5, "Files");
    EXPECT_EQ(DescriptionOfInfoReply(reply), QStringLiteral("Files"));
    // Filling bytes 1 to 85 with no zero still yields only the 81-byte field.
    reply.replace(1, 85, QByteArray(85, 'B'));
    EXPECT_EQ(DescriptionOfInfoReply(reply), QString(81, 'B'));
}

} // namespace
