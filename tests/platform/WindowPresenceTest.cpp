/*
 * Tests WindowPresence, which holds a window title by listening on a local socket named from that
 * title in the runtime folder, along with the free functions that find and message such titles. A
 * post travels through the socket and shows up later as messageReceived while the event loop runs.
 * A send to a presence in the same thread is handled before it returns; a send to another thread
 * waits for that thread's handler. Only well-formed datagrams carrying accepted numbers reach the
 * signal. SetUp points the runtime folder at a fresh temporary one and TearDown clears it, so
 * sockets never collide across tests.
 */
#include "platform/WindowPresence.h"

#include "platform/RuntimeFolder.h"
#include "support/EventWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <gtest/gtest.h>

#include <atomic>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using namespace platform;
using testing_support::kPatientWaitMs;
using testing_support::RunEventsFor;
using testing_support::WaitUntil;

const QString kWorkstation = QStringLiteral("Зерноскоп");
const QString kEnding = QStringLiteral("Зерноскоп - завершение");
const QString kLink = QStringLiteral("Интерфейс с ЗУК");
const QString kEditor = QStringLiteral("Зерноскоп-Редактор");

// The messages a presence has received, in order.
class Received
{
public:
    // The lambda is tied to context_, so the connection ends when this Received is destroyed, even
    // if the presence lives on.
    explicit Received(WindowPresence& presence)
    {
        QObject::connect(&presence, &WindowPresence::messageReceived, &context_,
                         [this](quint32 message) { messages.push_back(message); });
    }
    // Returns WaitUntil's answer on whether at least count messages arrived within its wait.
    bool waitForCount(size_t count)
    {
        return WaitUntil([&] { return messages.size() >= count; });
    }
    std::vector<quint32> messages;

private:
    QObject context_;
};

// The given magic followed by the message number as four little-endian bytes; a four-byte magic
// gives an eight-byte datagram.
QByteArray Datagram(const QByteArray& magic, quint32 message)
{
    QByteArray bytes = magic;
    bytes.resize(magic.size() + 4);
    qToLittleEndian<quint32>(message, bytes.data() + magic.size());
    return bytes;
}

// Writes raw bytes to a title's socket the way any local client could.
void WriteRaw(const QString& title, const QByteArray& bytes)
{
    QLocalSocket socket;
    socket.connectToServer(SocketPathForTitle(title));
    ASSERT_TRUE(socket.waitForConnected(kPatientWaitMs));
    socket.write(bytes);
    socket.flush();
    // It waits only when bytes are still queued, so a write that flushed at once costs no wait.
    if (socket.bytesToWrite() > 0)
        socket.waitForBytesWritten(kPatientWaitMs);
    socket.disconnectFromServer();
}

// A socket file bound with plain system calls; kept open it listens, closed it is stale.
int BindRawSocket(const QString& path, bool listening)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(address.sun_path, native.constData(), native.size());
    // On a failed bind or listen the descriptor is closed and -1 returned. A successful bind
    // leaves the socket file behind even after close.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        (listening && ::listen(fd, 4) != 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

class WindowPresenceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.isValid());
        folder_ = tmp_.filePath("rt");
        WindowPresence::SetRuntimeFolder(folder_);
    }
    void TearDown() override { WindowPresence::SetRuntimeFolder({}); }

    QTemporaryDir tmp_;
    QString folder_;
};

TEST_F(WindowPresenceTest, TitleExistsExactlyWhileItsPresenceLives)
{
    // The list includes a "../" title and the empty title. While one presence lives, only its own
    // title exists.
    const QString titles[] = {kWorkstation, kLink, kEnding, kEditor, "../x", ""};
    for (const QString& title : titles) {
        EXPECT_FALSE(WindowExists(title));
        {
            WindowPresence presence(title);
            EXPECT_TRUE(presence.isListening());
            EXPECT_EQ(presence.title(), title);
            EXPECT_TRUE(WindowExists(title)) << title.toStdString();
            for (const QString& other : titles) {
                if (other != title) {
                    EXPECT_FALSE(WindowExists(other)) << other.toStdString();
                }
            }
        }
        EXPECT_FALSE(WindowExists(title)) << "gone with its presence";
    }
}

TEST_F(WindowPresenceTest, PostedMessageArrivesOnce)
{
    for (const quint32 message : {WM_ZUKDATA, WM_CLOSE}) {
        WindowPresence presence(kWorkstation);
        Received received(presence);
        PostWindowMessage(kWorkstation, message);
        // This is checked right after the post: nothing arrives before the event loop runs, so the
        // handler is not called from inside the post.
        EXPECT_TRUE(received.messages.empty()) << "a post is handled by the event loop";
        ASSERT_TRUE(received.waitForCount(1));
        // Extra event time lets any duplicate turn up before the exact comparison.
        RunEventsFor(100);
        EXPECT_EQ(received.messages, std::vector<quint32>{message});
    }
}

TEST_F(WindowPresenceTest, EveryOneOfManyPostsArrives)
{
    WindowPresence presence(kWorkstation);
    Received received(presence);
    for (int i = 0; i < 20; ++i)
        PostWindowMessage(kWorkstation, WM_ZUKDATA);
    PostWindowMessage(kWorkstation, WM_CLOSE);
    ASSERT_TRUE(received.waitForCount(21));
    RunEventsFor(100);
    ASSERT_EQ(received.messages.size(), 21u);
    EXPECT_EQ(std::count(received.messages.begin(), received.messages.end(), WM_ZUKDATA), 20);
}

TEST_F(WindowPresenceTest, AbsentTitleTakesNoMessage)
{
    WindowPresence other(kLink);
    Received received(other);
    PostWindowMessage(kWorkstation, WM_ZUKDATA);
    // Send returns false when no presence holds the title. The presence under the other title
    // receives nothing from either call.
    EXPECT_FALSE(SendWindowMessage(kWorkstation, WM_CLOSE));
    RunEventsFor(100);
    EXPECT_TRUE(received.messages.empty());
}

TEST_F(WindowPresenceTest, OtherMessageNumbersAreDropped)
{
    WindowPresence presence(kWorkstation);
    Received received(presence);
    // Zero, all ones and the other numbers listed must never reach the signal.
    for (const quint32 message : {0u, 0x0011u, 0x0012u, 0xB401u, 0xB3FFu, 0x0010B400u, ~0u})
        PostWindowMessage(kWorkstation, message);
    PostWindowMessage(kWorkstation, WM_ZUKDATA); // the marker that everything was read
    ASSERT_TRUE(received.waitForCount(1));
    RunEventsFor(100);
    EXPECT_EQ(received.messages, std::vector<quint32>{WM_ZUKDATA});
}

TEST_F(WindowPresenceTest, MalformedDatagramsAreDropped)
{
    WindowPresence presence(kWorkstation);
    Received received(presence);
    // Empty, short, wrong magic, lower-case magic, one byte short, trailing bytes, two datagrams
    // in one write, and a long run of one byte value: each must be dropped.
    const QByteArray garbage[] = {
        QByteArray(),
        QByteArray("ZUK"),
        Datagram("ZUKX", WM_ZUKDATA),
        Datagram("zukm", WM_CLOSE),
        Datagram("ZUKM", WM_ZUKDATA).left(7),
        Datagram("ZUKM", WM_ZUKDATA) + "tail",
        Datagram("ZUKM", WM_CLOSE) + Datagram("ZUKM", WM_CLOSE),
        QByteArray(4096, '\xB4'),
    };
    for (const QByteArray& bytes : garbage)
        WriteRaw(kWorkstation, bytes);
    WriteRaw(kWorkstation, Datagram("ZUKM", WM_ZUKDATA)); // well formed, written by hand
    ASSERT_TRUE(received.waitForCount(1));
    RunEventsFor(100);
    EXPECT_EQ(received.messages, std::vector<quint32>{WM_ZUKDATA});
    EXPECT_TRUE(WindowExists(kWorkstation)) << "bad input must not stop the listener";
}

TEST_F(WindowPresenceTest, SendToOwnThreadIsHandledBeforeItReturns)
{
    WindowPresence presence(kWorkstation);
    Received received(presence);
    // In the same thread the handler has already run when send returns, so messages is checked
    // without waiting.
    EXPECT_TRUE(SendWindowMessage(kWorkstation, WM_CLOSE));
    EXPECT_EQ(received.messages, std::vector<quint32>{WM_CLOSE});
    // An unaccepted number still gives true here, but the signal is not emitted.
    EXPECT_TRUE(SendWindowMessage(kWorkstation, 0xB401));
    EXPECT_EQ(received.messages, std::vector<quint32>{WM_CLOSE}) << "unknown number dropped";
}

TEST_F(WindowPresenceTest, SendThroughSocketWaitsForTheHandler)
{
    // The receiver runs in its own thread, so the message has to travel through its socket.
    QThread thread;
    thread.start();
    QObject context;
    context.moveToThread(&thread);
    WindowPresence* presence = nullptr;
    std::atomic<quint32> handled{0};
    QThread* const testThread = QThread::currentThread();
    // BlockingQueuedConnection makes the test thread wait until the lambda has run in the worker,
    // so presence is set before it is read.
    QMetaObject::invokeMethod(
        &context,
        [&] {
            presence = new WindowPresence(kLink);
            QObject::connect(presence, &WindowPresence::messageReceived, presence,
                             [&](quint32 message) {
                                 // The 200 ms sleep exposes a send that returned early: handled
                                 // would still be 0 at the check.
                                 QThread::msleep(200);
                                 handled = message;
                             });
        },
        Qt::BlockingQueuedConnection);
    ASSERT_TRUE(presence->isListening());

    EXPECT_TRUE(SendWindowMessage(kLink, WM_CLOSE));
    EXPECT_EQ(handled.load(), WM_CLOSE) << "send must wait until the message is handled";

    QMetaObject::invokeMethod(
        &context,
        [&] {
            // The presence is deleted in its own thread. context is moved back before the thread
            // stops, so the object on the test's stack is destroyed in the thread that owns it.
            delete presence;
            context.moveToThread(testThread);
        },
        Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
    EXPECT_FALSE(WindowExists(kLink));
}

TEST_F(WindowPresenceTest, RenamingReRegistersAtOnce)
{
    WindowPresence presence(kWorkstation);
    Received received(presence);
    // The old title must be gone at once, so the post to kWorkstation below finds no one and only
    // WM_CLOSE arrives.
    presence.setTitle(kEnding);
    EXPECT_TRUE(presence.isListening());
    EXPECT_EQ(presence.title(), kEnding);
    EXPECT_FALSE(WindowExists(kWorkstation)) << "the old title must vanish without delay";
    EXPECT_TRUE(WindowExists(kEnding));

    PostWindowMessage(kWorkstation, WM_ZUKDATA);
    PostWindowMessage(kEnding, WM_CLOSE);
    ASSERT_TRUE(received.waitForCount(1));
    RunEventsFor(100);
    EXPECT_EQ(received.messages, std::vector<quint32>{WM_CLOSE});
}

TEST_F(WindowPresenceTest, LiveTitleIsNeverTaken)
{
    WindowPresence first(kLink);
    Received toFirst(first);
    {
        WindowPresence second(kLink);
        Received toSecond(second);
        // A second presence for a live title does not listen. The same holds for a rename onto a
        // live title.
        EXPECT_FALSE(second.isListening());
        WindowPresence renamed(kWorkstation);
        renamed.setTitle(kLink);
        EXPECT_FALSE(renamed.isListening());
        EXPECT_FALSE(WindowExists(kWorkstation)) << "the old title is given up all the same";

        PostWindowMessage(kLink, WM_ZUKDATA);
        ASSERT_TRUE(toFirst.waitForCount(1));
        RunEventsFor(100);
        EXPECT_TRUE(toSecond.messages.empty());
    }
    EXPECT_TRUE(WindowExists(kLink)) << "the failed ones must not remove the live socket";
    EXPECT_EQ(toFirst.messages, std::vector<quint32>{WM_ZUKDATA});
}

TEST_F(WindowPresenceTest, FileLeftByCrashedProgramIsReclaimed)
{
    // Both a stale socket file and a plain file left at the socket's path are replaced by the new
    // presence.
    for (const bool socketFile : {true, false}) {
        // The folder is made first so the leftover file can be placed in it before any presence
        // exists.
        ASSERT_TRUE(CheckRuntimeFolder(folder_, true));
        const QString path = SocketPathForTitle(kLink);
        if (socketFile) {
            const int fd = BindRawSocket(path, false);
            ASSERT_GE(fd, 0);
            ::close(fd); // the file stays, nobody answers on it
        } else {
            QFile plain(path);
            ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(QFile::exists(path));
        // A socket file that nobody listens on does not make the title exist.
        EXPECT_FALSE(WindowExists(kLink));

        WindowPresence presence(kLink);
        Received received(presence);
        EXPECT_TRUE(presence.isListening());
        PostWindowMessage(kLink, WM_ZUKDATA);
        EXPECT_TRUE(received.waitForCount(1));
    }
}

TEST_F(WindowPresenceTest, SocketIsPrivateToItsUser)
{
    WindowPresence presence(kWorkstation);
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(SocketPathForTitle(kWorkstation)).constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // The socket must have no permission bits for group or others.
    EXPECT_EQ(info.st_mode & 0077, 0u);
}

TEST_F(WindowPresenceTest, UnsafeFolderIsNeitherUsedNorTrusted)
{
    ASSERT_TRUE(CheckRuntimeFolder(folder_, true));
    // Once others may write the folder, CheckRuntimeFolder refuses it and the presence does not
    // listen.
    ASSERT_EQ(::chmod(QFile::encodeName(folder_).constData(), 0777), 0);

    WindowPresence presence(kWorkstation);
    EXPECT_FALSE(presence.isListening());

    // A socket someone could have planted there does not count as a program.
    const int fd = BindRawSocket(SocketPathForTitle(kLink), true);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(WindowExists(kLink));
    EXPECT_FALSE(SendWindowMessage(kLink, WM_CLOSE));
    ::close(fd);
}

TEST_F(WindowPresenceTest, RenamingIntoASafeFolderListensAgain)
{
    // A refused start is not final: the title is registered again on the next rename.
    ASSERT_TRUE(CheckRuntimeFolder(folder_, true));
    ASSERT_EQ(::chmod(QFile::encodeName(folder_).constData(), 0777), 0);
    WindowPresence presence(kWorkstation);
    ASSERT_FALSE(presence.isListening());
    ASSERT_EQ(::chmod(QFile::encodeName(folder_).constData(), 0700), 0);
    // Renaming to the same title still tries the registration again, now that the folder has mode
    // 0700.
    presence.setTitle(kWorkstation);
    EXPECT_TRUE(presence.isListening());
    EXPECT_TRUE(WindowExists(kWorkstation));
}

} // namespace

// The workstation raises alarms inside the handler of a data-ready message, letting
// pending messages run; meanwhile the link program has hung up and the connection that
// carried the message is deleted. The program must live on, and hear the next message.
TEST_F(WindowPresenceTest, TheConnectionMayGoWhileItsMessageIsHandled)
{
    WindowPresence presence(kWorkstation);
    std::vector<quint32> handled;
    QObject context;
    QObject::connect(&presence, &WindowPresence::messageReceived, &context, [&](quint32 message) {
        // Past the poster's hang-up and the connection's idle limit.
        if (handled.empty())
            WaitUntil(
                [] {
                    QCoreApplication::processEvents();
                    return false;
                },
                2500);
        handled.push_back(message);
    });
    // Posted from another thread, as from another process: the datagram arrives after
    // the connection was taken, and the poster hangs up at once.
    QThread poster;
    poster.start();
    QObject posterContext;
    posterContext.moveToThread(&poster);
    QMetaObject::invokeMethod(&posterContext, [] {
        QLocalSocket socket;
        socket.connectToServer(SocketPathForTitle(kWorkstation));
        if (!socket.waitForConnected(kPatientWaitMs))
            return;
        // The short pause puts the write after the server has taken the connection.
        QThread::msleep(50);
        socket.write(Datagram("ZUKM", WM_ZUKDATA));
        socket.waitForBytesWritten(kPatientWaitMs);
        socket.disconnectFromServer();
    });
    ASSERT_TRUE(WaitUntil([&] { return !handled.empty(); }));
    // The second message is posted from the poster thread too, and must arrive after the first
    // handler's long wait.
    QMetaObject::invokeMethod(&posterContext, [] { PostWindowMessage(kWorkstation, WM_CLOSE); });
    ASSERT_TRUE(WaitUntil([&] { return handled.size() == 2; }));
    // posterContext is moved back to the main thread before the poster thread quits, so the object
    // on the stack is destroyed in the thread it belongs to.
    QMetaObject::invokeMethod(
        &posterContext, [&] { posterContext.moveToThread(QCoreApplication::instance()->thread()); },
        Qt::BlockingQueuedConnection);
    poster.quit();
    poster.wait();
    EXPECT_EQ(handled, (std::vector<quint32>{WM_ZUKDATA, WM_CLOSE}));
}
