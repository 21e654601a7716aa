// A flood of idle connections from another process of the same user, while this process
// has few file descriptors to spare: the presence must still hear the next message.
#include "platform/WindowPresence.h"

#include "platform/RuntimeFolder.h"
#include "support/EventWait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace {

using namespace platform;
using testing_support::WaitUntil;

const QString kFloodedTitle = QStringLiteral("Зерноскоп");
constexpr int kFloodConnections = 400;

// One past the highest descriptor this process has open: the lowest limit it can live with.
rlim_t DescriptorsInUse()
{
    int highest = 2;
    const QStringList entries = QDir("/proc/self/fd").entryList(QDir::Files | QDir::System);
    for (const QString& entry : entries)
        highest = std::max(highest, entry.toInt());
    return rlim_t(highest) + 1;
}

// A child process that, when told to, opens many connections to a socket, says nothing on
// them and keeps them open until it is killed. It runs only system calls that are safe
// after fork() in a process with threads.
class Flooder
{
public:
    explicit Flooder(const QString& socketPath)
    {
        const QByteArray native = QFile::encodeName(socketPath);
        address_.sun_family = AF_UNIX;
        std::memcpy(address_.sun_path, native.constData(), size_t(native.size()));
        if (::pipe(go_) != 0 || ::pipe(done_) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0)
            Flood();
        ::fcntl(done_[0], F_SETFL, O_NONBLOCK);
    }
    ~Flooder()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        for (const int fd : {go_[0], go_[1], done_[0], done_[1]})
            if (fd >= 0)
                ::close(fd);
    }
    bool started() const { return pid_ > 0; }
    void go() const { (void)!::write(go_[1], "g", 1); }
    bool finished()
    {
        char byte = 0;
        finished_ = finished_ || ::read(done_[0], &byte, 1) == 1;
        return finished_;
    }

private:
    [[noreturn]] void Flood()
    {
        char byte = 0;
        (void)!::read(go_[0], &byte, 1);
        for (int i = 0; i < kFloodConnections; ++i) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
            // A full backlog answers EAGAIN: wait a little for the server to take some.
            for (int tries = 0; tries < 200; ++tries) {
                if (::connect(fd, reinterpret_cast<const sockaddr*>(&address_), sizeof address_) ==
                        0 ||
                    errno != EAGAIN)
                    break;
                const timespec pause{0, 2'000'000};
                ::nanosleep(&pause, nullptr);
            }
        }
        (void)!::write(done_[1], "d", 1);
        for (;;)
            ::pause();
    }

    sockaddr_un address_{};
    int go_[2] = {-1, -1};
    int done_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool finished_ = false;
};

// Leaves this process exactly `spare` descriptors for the test's span: the free numbers
// below the highest one in use are filled, and the limit is set just above it. Both are
// undone at the end.
class SpareDescriptors
{
public:
    explicit SpareDescriptors(rlim_t spare)
    {
        const rlim_t inUse = DescriptorsInUse();
        for (;;) {
            const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (fd < 0 || rlim_t(fd) >= inUse) {
                if (fd >= 0)
                    ::close(fd);
                break;
            }
            ballast_.push_back(fd);
        }
        ok_ = ::getrlimit(RLIMIT_NOFILE, &saved_) == 0;
        rlimit lowered = saved_;
        lowered.rlim_cur = inUse + spare;
        ok_ = ok_ && ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~SpareDescriptors()
    {
        ::setrlimit(RLIMIT_NOFILE, &saved_);
        for (const int fd : ballast_)
            ::close(fd);
    }
    bool ok() const { return ok_; }

private:
    std::vector<int> ballast_;
    rlimit saved_{};
    bool ok_ = false;
};

struct Flood
{
    int spareDescriptors;
    bool keepsListening; // the presence never loses its socket on the way
};

class WindowPresenceFloodTest : public ::testing::TestWithParam<Flood>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.isValid());
        WindowPresence::SetRuntimeFolder(tmp_.filePath("rt"));
    }
    void TearDown() override { WindowPresence::SetRuntimeFolder({}); }

    QTemporaryDir tmp_;
};

// With fewer descriptors to spare than the connections the presence keeps open, an accept()
// fails at the limit and Qt's server closes: the presence listens again. With more, the
// bound on open connections keeps the process off the limit: it never stops listening.
TEST_P(WindowPresenceFloodTest, MessageArrivesAfterAFloodOfIdleConnections)
{
#if defined(__SANITIZE_ADDRESS__)
    // Out of descriptors, the sanitizer runtime's own type check of a member call fails and
    // reports a live socket as of no type (then hangs writing the report); the Release
    // build runs this case, and the sanitizer build the one with descriptors to spare.
    if (!GetParam().keepsListening)
        GTEST_SKIP() << "the sanitizer runtime needs descriptors of its own";
#endif
    WindowPresence presence(kFloodedTitle);
    ASSERT_TRUE(presence.isListening());
    std::vector<quint32> received;
    QObject context;
    QObject::connect(&presence, &WindowPresence::messageReceived, &context,
                     [&](quint32 message) { received.push_back(message); });

    Flooder flooder(SocketPathForTitle(kFloodedTitle));
    ASSERT_TRUE(flooder.started());
    {
        const SpareDescriptors spare{rlim_t(GetParam().spareDescriptors)};
        ASSERT_TRUE(spare.ok());
        flooder.go();
        bool stoppedListening = false;
        ASSERT_TRUE(WaitUntil([&] {
            stoppedListening = stoppedListening || !presence.isListening();
            return flooder.finished();
        }));
        // The flood's connections are still open. A post may find no descriptor free, or
        // the title absent for a moment; the poster tries again, as the link program does
        // at its next cycle.
        QElapsedTimer sinceLastPost;
        EXPECT_TRUE(WaitUntil([&] {
            stoppedListening = stoppedListening || !presence.isListening();
            if (received.empty() && (!sinceLastPost.isValid() || sinceLastPost.elapsed() > 200)) {
                PostWindowMessage(kFloodedTitle, WM_ZUKDATA);
                sinceLastPost.start();
            }
            return !received.empty();
        }));
        if (GetParam().keepsListening) {
            EXPECT_FALSE(stoppedListening);
        }
    }
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.front(), WM_ZUKDATA);
    EXPECT_TRUE(presence.isListening());
    PostWindowMessage(kFloodedTitle, WM_CLOSE);
    EXPECT_TRUE(WaitUntil([&] { return received.back() == WM_CLOSE; }));
}

INSTANTIATE_TEST_SUITE_P(SpareDescriptors, WindowPresenceFloodTest,
                         ::testing::Values(Flood{8, false}, Flood{64, true}));

} // namespace
