// The opt-in poll trace: one line per data-ready message, and nothing at all unless it is
// asked for.

#include "workstation/ui/PollTrace.h"

#include "platform/WindowPresence.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace ws;

namespace {

QStringList Lines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// Delivers the messages to the presence, then lets the event loop wait (each wait is a
// moment the trace writes at) until the file has `lines` lines, for at most `ms`.
void Deliver(platform::WindowPresence& presence, std::initializer_list<quint32> messages,
             const QString& path, int lines, int ms = 5000)
{
    for (quint32 message : messages)
        platform::SendWindowMessage(presence.title(), message);
    QTimer wake;
    wake.start(10);
    QElapsedTimer waited;
    waited.start();
    while (Lines(path).size() < lines && waited.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

TEST(PollTrace, WritesOneLinePerDataReadyMessageWhenAskedFor)
{
    QTemporaryDir dir;
    platform::WindowPresence::SetRuntimeFolder(dir.path());
    const QString path = dir.filePath(QStringLiteral("trace.txt"));
    qputenv("ZUK_POLL_TRACE", path.toLocal8Bit());
    {
        platform::WindowPresence presence(QStringLiteral("trace-test"));
        ASSERT_TRUE(presence.isListening());
        PollTrace trace(presence);
        Deliver(presence, {platform::WM_ZUKDATA}, path, 1);
        // A close is not a poll: the next line is the next data-ready message's.
        Deliver(presence, {platform::WM_CLOSE, platform::WM_ZUKDATA}, path, 2);
        Deliver(presence, {}, path, 3, 200); // a moment more for a line too many
    }
    qunsetenv("ZUK_POLL_TRACE");
    const QStringList lines = Lines(path);
    ASSERT_EQ(lines.size(), 2);
    for (const QString& line : lines)
        EXPECT_TRUE(line.startsWith(QStringLiteral("zukdata received="))) << line.toStdString();

    // Switched off: no file.
    QFile::remove(path);
    {
        platform::WindowPresence presence(QStringLiteral("trace-test"));
        PollTrace trace(presence);
        Deliver(presence, {platform::WM_ZUKDATA}, path, 1, 200);
    }
    EXPECT_FALSE(QFile::exists(path));
    platform::WindowPresence::SetRuntimeFolder({});
}

} // namespace
