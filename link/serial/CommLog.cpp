/*
 * Keeps the log file path behind a function-local mutex, with an atomic flag that mirrors whether
 * a path is set. Each logging call takes the mutex, opens the file, appends one UTF-8 line and
 * closes it, so the reader, writer and GUI threads never interleave within a line.
 */
#include "link/serial/CommLog.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <clocale>
#include <cstring>
#include <locale.h>

namespace zuk {

namespace {

// Built on first call; the language makes this initialisation thread-safe.
QMutex& LogMutex()
{
    static QMutex mutex;
    return mutex;
}

QString& LogPath()
{
    static QString path;
    return path;
}

// Read with relaxed order because it only lets callers skip building a text; LogDebugInfo checks
// the path again under the lock.
std::atomic<bool> g_logOn{false};

} // namespace

void SetCommsLogFile(const QString& path)
{
    QMutexLocker lock(&LogMutex());
    LogPath() = path;
    g_logOn.store(!path.isEmpty());
}

bool CommsLogOn()
{
    return g_logOn.load(std::memory_order_relaxed);
}

void ClearCommsLog()
{
    QMutexLocker lock(&LogMutex());
    // With no path set, nothing is created or truncated.
    if (LogPath().isEmpty())
        return;
    QFile file(LogPath());
    (void)platform::OpenOrMakeRegularFile(file, QIODevice::WriteOnly | QIODevice::Truncate);
}

void LogDebugInfo(const QString& text)
{
    QMutexLocker lock(&LogMutex());
    if (LogPath().isEmpty())
        return;
    // Opened and closed per line, so the log survives a crash and can be read meanwhile.
    QFile file(LogPath());
    if (!platform::OpenOrMakeRegularFile(file, QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write((text + QLatin1Char('\n')).toUtf8());
}

void LogDebugLastError(int code, const QString& text)
{
    const QString message = FormatLastError(code);
    // An empty system message is replaced by a fixed text rather than logging empty quotes.
    if (message.isEmpty()) {
        LogDebugInfo(text + QStringLiteral("Выход за пределы памяти"));
        return;
    }
    LogDebugInfo(text + QStringLiteral("GetLastError возвратил: \"") + message + QLatin1Char('"'));
}

QString FormatLastError(int code)
{
    // The "C" locale gives the English text whatever the user's language is.
    static const locale_t english = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    if (english == locale_t(nullptr))
        return QString::fromLocal8Bit(std::strerror(code));
    return QString::fromLocal8Bit(strerror_l(code, english));
}

} // namespace zuk
