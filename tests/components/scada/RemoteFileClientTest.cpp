// The remote-file TCP client and the routed report-base file routines, against a small
// in-test file service on 127.0.0.1.
#include "peers/RemoteFileServer.h"

#include "components/scada/DatabaseError.h"
#include "components/scada/FileServer.h"
#include "components/scada/SocketInterface.h"
#include "platform/Cp1251.h"
#include "support/EventWait.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace scada;

namespace {

// The exact messages the routed file routines raise, compared whole; the open message takes the
// file name through arg().
const QString kOpenError = QStringLiteral("Ошибка окрытия файла базы отчёта \"%1\"!");
const QString kReadError = QStringLiteral("Ошибка при чтении файла базы отчёта!");
const QString kWriteError = QStringLiteral("Ошибка при записи в файл базы отчёта!");
const QString kSeekError = QStringLiteral("Ошибка позиционирования файла базы отчёта!");

// Runs a local event loop for ms milliseconds so queued socket data, disconnections and timers are
// delivered while the test itself waits.
void Pump(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The database error text `call` raised, empty when it raised none.
QString ErrorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const EDatabaseError& e) {
        return e.message();
    }
    return {};
}

// Bytes that differ from block to block: byte i is (i*7 + i/256) & 0xFF, so byte 0 is 0 but byte
// 256 is 1, and a 256-byte block taken from the wrong place does not match.
QByteArray Pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 256) & 0xFF);
    return bytes;
}

// Reads the little-endian 32-bit value at offset, the byte order the requests and replies use.
int32_t Le32(const QByteArray& b, int offset)
{
    return qFromLittleEndian<int32_t>(b.constData() + offset);
}

// Counts asked for by the service's read requests, in order.
std::vector<int> ReadCounts(const QList<QByteArray>& requests)
{
    std::vector<int> counts;
    // A read request has opcode 2 in byte 0 and its count at offset 5, after four other bytes.
    for (const QByteArray& r : requests)
        if (uint8_t(r[0]) == 2)
            counts.push_back(Le32(r, 5));
    return counts;
}

int CountOf(const QList<QByteArray>& requests, int opcode)
{
    // How many recorded requests carry the given opcode in their first byte.
    return int(std::count_if(requests.begin(), requests.end(),
                             [opcode](const QByteArray& r) { return uint8_t(r[0]) == opcode; }));
}

class RemoteFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test starts with a 3000-byte report.dat on the service and the client pointed at
        // the service's port over TCP.
        service.files["report.dat"] = Pattern(3000);
        server.SetProtocol(spTCP_IP);
        server.Port = service.port();
        // Every answer the service gives comes within it, however slow a loaded machine is;
        // a test of the time-out itself sets a short one.
        server.SetTimeout(testing_support::kPatientWaitMs);
        // Records every error event with its code; the checks confirm each event names this server
        // and carries a socket.
        server.OnError = [this](TFileServer* sender, QObject* socket, TErrorEvent event,
                                int& code) {
            EXPECT_EQ(sender, &server);
            EXPECT_NE(socket, nullptr);
            errors.push_back({event, code});
        };
    }

    void ConnectServer()
    {
        server.SetConnected(true);
        ASSERT_TRUE(server.Connected());
    }

    struct Reported
    {
        TErrorEvent event;
        int code;
    };
    // True when any recorded error has this event, whatever its code.
    bool Reports(TErrorEvent event) const
    {
        return std::any_of(errors.begin(), errors.end(),
                           [event](const Reported& r) { return r.event == event; });
    }

    RemoteFileServer service;
    TFileServer server;
    std::vector<Reported> errors;
};

TEST_F(RemoteFileTest, ConnectingTakesTheServerDescription)
{
    // The description travels in code page 1251 and comes back as Unicode text; 3 and 7 are the
    // service's numbers when a test sets none.
    service.descriptionField = platform::ToCp1251(QStringLiteral("Файл-сервер отчётов"));
    ConnectServer();
    EXPECT_EQ(server.Description(), QStringLiteral("Файл-сервер отчётов"));
    EXPECT_EQ(server.DescriptionNumber1(), 3);
    EXPECT_EQ(server.DescriptionNumber2(), 7);
    ASSERT_EQ(service.requests.size(), 1);
    // Connecting sends exactly one request, a single zero byte: the information request.
    EXPECT_EQ(service.requests[0], QByteArray(1, '\0'));

    // Disconnecting clears the description and numbers and drops the socket interface.
    server.SetConnected(false);
    EXPECT_FALSE(server.Connected());
    EXPECT_TRUE(server.Description().isEmpty());
    EXPECT_EQ(server.DescriptionNumber1(), 0);
    EXPECT_EQ(server.socketInterface(), nullptr);
}

TEST_F(RemoteFileTest, DescriptionWithoutTerminatorStopsAtItsField)
{
    // 81 bytes fill the description field with no zero after them; the text stops at the field,
    // and the numbers after it are still read, their distinct bytes showing the byte order.
    service.descriptionField = QByteArray(81, 'A');
    service.number1 = 0x0102;
    service.number2 = 0x0304;
    ConnectServer();
    EXPECT_EQ(server.Description(), QString(81, 'A'));
    EXPECT_EQ(server.DescriptionNumber1(), 0x0102);
    EXPECT_EQ(server.DescriptionNumber2(), 0x0304);
}

TEST_F(RemoteFileTest, OpenWriteSeekReadCloseRoundTrip)
{
    service.files["report.dat"].clear();
    // The service takes at most 1000 bytes per write request, so the client must repeat until
    // everything is written.
    service.writeAcceptLimit = 1000;
    ConnectServer();

    const int handle = RBFileOpen(QStringLiteral("report.dat"), kRBOpenReadWriteShared, &server);
    const QByteArray& open = service.requests.last();
    // An open request is 86 bytes: the opcode, an 81-byte name field from byte 1 holding the
    // zero-terminated name (10 bytes plus NUL here), and the mode as a 32-bit value at byte 82.
    ASSERT_EQ(open.size(), 86);
    EXPECT_EQ(open.mid(1, 11), QByteArray("report.dat\0", 11));
    EXPECT_EQ(Le32(open, 82), 0x42);

    const QByteArray data = Pattern(3000);
    EXPECT_EQ(RBFileWrite(handle, data.constData(), data.size(), &server), 3000);
    // 3000 bytes at 1000 accepted per reply take three write requests.
    EXPECT_EQ(CountOf(service.requests, 4), 3) << "1000 bytes accepted a time";

    // Origin 0 positions from the start; the result is the new position.
    EXPECT_EQ(RBFileSeek(handle, 0, 0, &server), 0);
    QByteArray back(2500, '\0');
    EXPECT_EQ(RBFileRead(handle, back.data(), 2500, &server), 2500);
    EXPECT_EQ(back, data.left(2500));
    // Reads go out in pieces of at most 1024 bytes: 2500 = 1024 + 1024 + 452.
    EXPECT_EQ(ReadCounts(service.requests), (std::vector<int>{1024, 1024, 452}));

    // Origin 2 counts from the end, so offset 0 lands at the file's length, 3000.
    EXPECT_EQ(RBFileSeek(handle, 0, 2, &server), 3000);
    char byte = 0;
    EXPECT_EQ(RBFileRead(handle, &byte, 1, &server), 0) << "end of file";
    RBFileClose(handle, &server);
    // Closing sends opcode 7, and the service's copy equals what was written.
    EXPECT_EQ(uint8_t(service.requests.last()[0]), 7);
    EXPECT_EQ(service.files["report.dat"], data);
    EXPECT_TRUE(errors.empty());
}

TEST_F(RemoteFileTest, ShortReadReplyEndsTheRead)
{
    // With 1124 bytes the first 1024-byte read is full, the second returns only 100, and that
    // short reply ends the read at 1124 instead of asking a third time.
    service.files["report.dat"] = Pattern(1124);
    ConnectServer();
    const int handle = RBFileOpen(QStringLiteral("report.dat"), kRBOpenReadWriteShared, &server);
    QByteArray back(2048, '\0');
    EXPECT_EQ(RBFileRead(handle, back.data(), 2048, &server), 1124);
    EXPECT_EQ(back.left(1124), Pattern(1124));
    EXPECT_EQ(ReadCounts(service.requests), (std::vector<int>{1024, 1024}));
}

TEST_F(RemoteFileTest, FailedOpenReplyRaisesAndKeepsTheConnection)
{
    ConnectServer();
    // A failed open raises the open message with the name, yet leaves the connection usable for
    // the next open.
    EXPECT_EQ(ErrorOf([&] { RBFileOpen(QStringLiteral("missing.dat"), 0x42, &server); }),
              kOpenError.arg(QStringLiteral("missing.dat")));
    EXPECT_TRUE(server.Connected());
    EXPECT_GE(RBFileOpen(QStringLiteral("report.dat"), 0x42, &server), 0);
}

TEST_F(RemoteFileTest, ReplyArrivingInPiecesIsGathered)
{
    // Each reply is split into four pieces 20 ms apart, so the client must gather them before
    // taking the answer.
    service.pieces = 4;
    service.pieceIntervalMs = 20;
    ConnectServer();
    EXPECT_EQ(server.DescriptionNumber2(), 7);
    const int handle = RBFileOpen(QStringLiteral("report.dat"), 0x42, &server);
    QByteArray back(700, '\0');
    EXPECT_EQ(RBFileRead(handle, back.data(), 700, &server), 700);
    EXPECT_EQ(back, Pattern(700));
    // Origin 1 moves from the current position: 700 read plus 10 gives 710.
    EXPECT_EQ(RBFileSeek(handle, 10, 1, &server), 710);
}

TEST_F(RemoteFileTest, LateReplyAfterTimeOutNeverAnswersTheNextRequest)
{
    // The seek reply is held 200 ms against a 100 ms time-out, so the wait gives up first.
    server.SetTimeout(100);
    ConnectServer();
    const int handle = RBFileOpen(QStringLiteral("report.dat"), 0x42, &server);
    service.delayMs[6] = 200;

    EXPECT_EQ(ErrorOf([&] { RBFileSeek(handle, 100, 0, &server); }), kSeekError);
    ASSERT_EQ(errors.size(), 1u);
    // A time-out is reported as eeAccept with code -1 and drops the connection.
    EXPECT_EQ(errors[0].event, eeAccept);
    EXPECT_EQ(errors[0].code, -1);
    EXPECT_FALSE(server.Connected());

    // Waiting past the delay lets that reply arrive; with its connection gone it cannot be taken
    // as the answer to a later request.
    Pump(250); // the late reply is sent to the dropped connection
    const qsizetype sent = service.requests.size();
    // Without a connection a request fails at once and sends nothing.
    EXPECT_EQ(ErrorOf([&] { RBFileSeek(handle, 5, 0, &server); }), kSeekError);
    EXPECT_EQ(service.requests.size(), sent) << "nothing goes out without a connection";

    service.delayMs.clear();
    ConnectServer();
    const int again = RBFileOpen(QStringLiteral("report.dat"), 0x42, &server);
    EXPECT_EQ(RBFileSeek(again, 5, 0, &server), 5);
    // The working seek ran on a new connection, the service's second, and got its own answer.
    EXPECT_EQ(service.connections, 2);
}

TEST_F(RemoteFileTest, ServerHangingUpMidReplyFailsTheRead)
{
    ConnectServer();
    const int handle = RBFileOpen(QStringLiteral("report.dat"), 0x42, &server);
    // The service hangs up on receiving a read request, before replying.
    service.hangUpOpcodes = {2};
    QByteArray back(500, '\0');
    EXPECT_EQ(ErrorOf([&] { RBFileRead(handle, back.data(), 500, &server); }), kReadError);
    // A hang-up during the wait is reported as eeDisconnect and fails the read with the read
    // message.
    EXPECT_TRUE(Reports(eeDisconnect));
    EXPECT_FALSE(server.Connected());
}

TEST_F(RemoteFileTest, ServerClosingAnIdleConnectionDisconnects)
{
    ConnectServer();
    const int handle = RBFileOpen(QStringLiteral("report.dat"), 0x42, &server);
    // The service closes the connection while no request is pending; pumping delivers that so the
    // client notices without sending anything.
    service.closeClients();
    Pump(50);
    EXPECT_FALSE(server.Connected());
    char byte = 0;
    EXPECT_EQ(ErrorOf([&] { RBFileRead(handle, &byte, 1, &server); }), kReadError);
}

TEST_F(RemoteFileTest, RequestFromInsideAnotherWaitFailsAtOnce)
{
    // The fixture's long time-out: only the late answer may end the outer wait.
    ConnectServer();
    const int handle = RBFileOpen(QStringLiteral("report.dat"), 0x42, &server);
    // The read's answer is held 120 ms; a timer at 20 ms issues a seek while the client still
    // waits for it.
    service.delayMs[2] = 120;

    QString inner;
    bool innerRan = false;
    bool readAnsweredBeforeInnerReturned = true;
    QTimer::singleShot(20, [&] {
        innerRan = true;
        // The nested seek must fail with the seek message at once rather than send or queue behind
        // the read.
        inner = ErrorOf([&] { RBFileSeek(handle, 0, 0, &server); });
        // It did not wait its turn: the read it came in on is still unanswered.
        readAnsweredBeforeInnerReturned = service.answered.contains(2);
    });
    QByteArray back(300, '\0');
    // The outer read still completes with its own data after the nested call failed.
    EXPECT_EQ(RBFileRead(handle, back.data(), 300, &server), 300);
    EXPECT_EQ(back, Pattern(300));

    ASSERT_TRUE(innerRan) << "the timer ran during the wait";
    EXPECT_EQ(inner, kSeekError);
    EXPECT_FALSE(readAnsweredBeforeInnerReturned);
    // No seek request (opcode 6) reached the service, and the connection stayed up.
    EXPECT_EQ(CountOf(service.requests, 6), 0) << "no request went out";
    EXPECT_TRUE(server.Connected());
}

TEST_F(RemoteFileTest, DisconnectingFromInsideAWaitFailsThatRequest)
{
    // The fixture's long time-out: the disconnection, not the time-out, must end the wait.
    ConnectServer();
    const int handle = RBFileOpen(QStringLiteral("report.dat"), 0x42, &server);
    // The read reply is held 100 ms; at 20 ms the timer disconnects during the wait.
    service.delayMs[2] = 100;
    QTimer::singleShot(20, [&] { server.SetConnected(false); });
    char byte = 0;
    EXPECT_EQ(ErrorOf([&] { RBFileRead(handle, &byte, 1, &server); }), kReadError);
    EXPECT_FALSE(server.Connected());
    // The interface pointer is cleared at once, while the read's wait is still unwinding.
    EXPECT_EQ(server.socketInterface(), nullptr);
    Pump(10); // the interface goes once its wait has unwound
}

TEST_F(RemoteFileTest, NamesThatCannotBeSentAreRefusedBeforeSending)
{
    // The service holds a file under the name's code page 1251 bytes, so the accepted Cyrillic
    // name can be opened.
    service.files[platform::ToCp1251(QStringLiteral("отчёт №1.dat"))] = Pattern(10);
    ConnectServer();
    // A name is sent in code page 1251: NUL, characters the code page lacks and names
    // longer than the 81-byte field cannot be.
    QString withNul = QStringLiteral("ab.dat");
    // A NUL inside the name; the other refused names use characters outside code page 1251 or take
    // 82 bytes.
    withNul.insert(1, QChar(0));
    const QString refused[] = {withNul, QStringLiteral("日報.dat"), QStringLiteral("Ωmega.dat"),
                               QString(82, 'x')};
    for (const QString& name : refused) {
        EXPECT_EQ(ErrorOf([&] { RBFileOpen(name, 0x42, &server); }), kOpenError.arg(name))
            << name.toStdString();
    }
    // Refused names raise the open message before anything is sent, so only the connect's request
    // is recorded.
    EXPECT_EQ(service.requests.size(), 1) << "only the information request went out";
    EXPECT_TRUE(server.Connected());

    EXPECT_GE(RBFileOpen(QStringLiteral("отчёт №1.dat"), 0x42, &server), 0);
    // 12 characters become 12 bytes in code page 1251, then the terminating zero as byte 13.
    EXPECT_EQ(service.requests.last().mid(1, 13),
              platform::ToCp1251(QStringLiteral("отчёт №1.dat")) + '\0');
    service.files[QByteArray(81, 'x')] = Pattern(10);
    // A name of exactly 81 bytes is taken, with no room left for a terminator.
    EXPECT_GE(RBFileOpen(QString(81, 'x'), 0x42, &server), 0) << "81 bytes fill the field";
}

// Replies a sound client must not take as answers.
struct MalformedReply
{
    // The label, the opcode whose reply is altered, and the change made to that reply.
    const char* what;
    int opcode;
    std::function<QByteArray(QByteArray)> alter;
};

TEST_F(RemoteFileTest, MalformedRepliesFailTheOperation)
{
    // Each case turns a sound reply into one the client must reject with the matching message.
    const MalformedReply cases[] = {
        {"written count beyond the chunk", 4,
         [](QByteArray r) -> QByteArray {
             // The write reply claims five more bytes written than the chunk sent.
             qToLittleEndian<int32_t>(Le32(r, 1) + 5, r.data() + 1);
             return r;
         }},
        {"read count beyond the request", 2,
         [](QByteArray r) -> QByteArray {
             // The read reply claims one byte more than asked and carries that byte, so the frame
             // is complete but oversized.
             qToLittleEndian<int32_t>(Le32(r, 1) + 1, r.data() + 1);
             return r + 'x';
         }},
        {"foreign first byte", 6,
         [](QByteArray r) -> QByteArray { return r.replace(0, 1, "\x42"); }},
        {"bytes beyond the largest reply", 6,
         [](QByteArray r) -> QByteArray { return r + QByteArray(1040, '\0'); }},
    };
    for (const MalformedReply& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before connecting so the information and open replies arrive unaltered; the
        // filter is set again after the open.
        service.alterReply = nullptr;
        ConnectServer();
        const int handle = RBFileOpen(QStringLiteral("report.dat"), 0x42, &server);
        service.alterReply = [&c](const QByteArray& request, const QByteArray& reply) {
            return uint8_t(request[0]) == c.opcode ? c.alter(reply) : reply;
        };
        QByteArray data = Pattern(200);
        const QString error = ErrorOf([&] {
            if (c.opcode == 2)
                RBFileRead(handle, data.data(), 200, &server);
            else if (c.opcode == 4)
                RBFileWrite(handle, data.constData(), 200, &server);
            else
                RBFileSeek(handle, 1, 0, &server);
        });
        // A read expects the read message, a write the write message, and the seek the seek
        // message.
        EXPECT_EQ(error, c.opcode == 2 ? kReadError : c.opcode == 4 ? kWriteError : kSeekError);
        // Lets stray reply bytes arrive, then disconnects so the next case starts on a new
        // connection.
        Pump(10);
        server.SetConnected(false);
    }
}

TEST_F(RemoteFileTest, PaddedRepliesAreTaken)
{
    // A service that sends every reply in a buffer of the largest reply's size.
    // The return type is spelled out: `auto` would hand back a string builder holding
    // a reference to the padding, which is gone once the lambda returns.
    service.alterReply = [](const QByteArray&, const QByteArray& reply) -> QByteArray {
        // Fills each reply to 1040 bytes with 0xEE; the client must take the framed reply and
        // ignore the padding, through information, read and seek alike.
        return reply + QByteArray(1040 - reply.size(), '\xEE');
    };
    ConnectServer();
    EXPECT_EQ(server.DescriptionNumber2(), 7);
    const int handle = RBFileOpen(QStringLiteral("report.dat"), 0x42, &server);
    QByteArray back(2500, '\0');
    EXPECT_EQ(RBFileRead(handle, back.data(), 2500, &server), 2500);
    EXPECT_EQ(back, Pattern(2500));
    EXPECT_EQ(RBFileSeek(handle, 7, 0, &server), 7);
    EXPECT_TRUE(server.Connected());
    EXPECT_TRUE(errors.empty());
}

TEST_F(RemoteFileTest, AOneByteFailureReplyFailsAtOnce)
{
    ConnectServer();
    const int handle = RBFileOpen(QStringLiteral("report.dat"), 0x42, &server);
    service.alterReply = [](const QByteArray& request, const QByteArray& reply) {
        // A lone byte 0x86, the seek opcode 6 with the high bit set, is a failure reply complete
        // in one byte.
        return uint8_t(request[0]) == 6 ? QByteArray(1, '\x86') : reply;
    };
    EXPECT_EQ(ErrorOf([&] { RBFileSeek(handle, 1, 0, &server); }), kSeekError);
    // The failure was the service's answer: no time-out, and the connection stays.
    EXPECT_FALSE(Reports(eeAccept));
    EXPECT_TRUE(server.Connected());
    service.alterReply = nullptr;
    // Once replies are sound again the same handle seeks normally.
    EXPECT_EQ(RBFileSeek(handle, 3, 0, &server), 3);
}

TEST_F(RemoteFileTest, UnansweredInformationRequestTimesOutTheConnect)
{
    server.SetTimeout(100);
    // The service never answers the information request, so connecting must end by the 100 ms
    // time-out.
    service.silentOpcodes = {0};
    QElapsedTimer clock;
    clock.start();
    server.SetConnected(true);
    // Its own 100 ms, not the 15 s default (a ceiling far from both: a loaded machine).
    EXPECT_LT(clock.elapsed(), 5000);
    // A connect left without an information reply ends disconnected, without an interface, and
    // reports eeAccept.
    EXPECT_FALSE(server.Connected());
    EXPECT_EQ(server.socketInterface(), nullptr);
    EXPECT_TRUE(Reports(eeAccept));
}

TEST_F(RemoteFileTest, FailedInformationReplyLeavesTheServerDisconnected)
{
    service.alterReply = [](const QByteArray&, const QByteArray&) {
        // A five-byte failure reply to the information request: 0x80 is opcode 0 with the high bit
        // set.
        return QByteArray("\x80\0\0\0\0", 5);
    };
    server.SetConnected(true);
    EXPECT_FALSE(server.Connected());
    EXPECT_EQ(server.socketInterface(), nullptr);
}

TEST_F(RemoteFileTest, ConnectingGivesUpWithinTheTimeOut)
{
    // A listener with a full backlog never completes another handshake.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    // Binding port 0 lets the system choose a port, which getsockname then reads back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
    // Backlog 0 plus three connecting sockets, so the server's own handshake is not completed and
    // must end by its time-out.
    ASSERT_EQ(::listen(listener, 0), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    std::vector<std::unique_ptr<QTcpSocket>> fillers;
    for (int i = 0; i < 3; ++i) {
        fillers.push_back(std::make_unique<QTcpSocket>());
        fillers.back()->connectToHost(QHostAddress::LocalHost, ntohs(address.sin_port));
    }
    // Gives the filler connections time to start before the server tries.
    Pump(20);

    server.Port = ntohs(address.sin_port);
    server.SetTimeout(100);
    QElapsedTimer clock;
    clock.start();
    server.SetConnected(true);
    const qint64 elapsed = clock.elapsed();
    ::close(listener);
    // About its 100 ms passed, so it waited for the handshake rather than failing straight away.
    EXPECT_GE(elapsed, 90);
    EXPECT_LT(elapsed, 5000); // its own 100 ms, not the 15 s default
    EXPECT_FALSE(server.Connected());
    EXPECT_TRUE(Reports(eeAccept));
}

TEST_F(RemoteFileTest, RefusedConnectionIsReported)
{
    // Nothing listens on the port, so the connection is refused and reported as eeConnect.
    service.stopListening();
    server.SetConnected(true);
    EXPECT_FALSE(server.Connected());
    EXPECT_TRUE(Reports(eeConnect));
}

TEST_F(RemoteFileTest, TimeoutChangesOnlyWhileDisconnected)
{
    ConnectServer();
    // While connected a new time-out is ignored and the fixture's stays; after disconnecting it is
    // taken.
    server.SetTimeout(5000);
    EXPECT_EQ(server.Timeout(), testing_support::kPatientWaitMs);
    server.SetConnected(false);
    server.SetTimeout(5000);
    EXPECT_EQ(server.Timeout(), 5000);
}

TEST_F(RemoteFileTest, ChangingProtocolOrComputerNameDisconnects)
{
    ConnectServer();
    // Changing the computer name, like changing the protocol, drops an open connection and its
    // interface.
    server.SetComputerName(QStringLiteral("archive"));
    EXPECT_FALSE(server.Connected());
    ConnectServer();
    server.SetProtocol(spDCOM);
    EXPECT_FALSE(server.Connected());
    EXPECT_EQ(server.socketInterface(), nullptr);
}

} // namespace
