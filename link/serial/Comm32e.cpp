/*
 * Runs a serial port with a reader and a writer thread that share link_ with this GUI-thread
 * object. StartComm opens the port, bumps the session and starts the threads. link_'s post
 * callbacks queue blocks, hangups and errors as signals onto this object's thread. closePort stops
 * the threads through the close event, then bumps the generation and closes the port under
 * readLock. PurgeInput also bumps the generation, so blocks queued before it are dropped on
 * delivery.
 */
#include "link/serial/Comm32e.h"

#include "link/engine/SteadyClock.h"
#include "link/serial/CommDevice.h"
#include "link/serial/CommLog.h"

#include <QMetaObject>

#include <cerrno>
#include <sys/eventfd.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>

namespace zuk {

TComm32e::TComm32e(QObject* parent) : QObject(parent)
{
    // Each posted call runs on this object's (the GUI) thread; one for an object
    // deleted meanwhile is dropped by Qt, and the threads are stopped before that.
    link_.postBlock = [this](const QByteArray& block, uint64_t generation) {
        QMetaObject::invokeMethod(
            this,
            [this, block, generation, arrivedMs = SteadyMs()] {
                // A block posted before a purge or close carries an older generation and is
                // dropped here.
                if (generation != link_.generation.load())
                    return;
                // This is set before the signal so that handlers see this block's arrival time.
                deliveredArrivalMs_ = arrivedMs;
                Q_EMIT OnReceiveData(block);
            },
            Qt::QueuedConnection);
    };
    link_.postHangup = [this] {
        QMetaObject::invokeMethod(
            this,
            [this, session = link_.session.load()] {
                // The session is captured at posting, so a hangup from an earlier session is
                // dropped once the port has been reopened.
                if (session == link_.session.load())
                    Q_EMIT OnRequestHangup();
            },
            Qt::QueuedConnection);
    };
    // The error code passed in is not used; LastCommError is read when the queued call runs.
    link_.postCommError = [this](uint32_t) {
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT OnCommError(LastCommError()); }, Qt::QueuedConnection);
    };
}

TComm32e::~TComm32e()
{
    StopComm();
}

void TComm32e::SetCommsLogFileName(const QString& v)
{
    commsLogFileName_ = v;
    SetCommsLogFile(v);
}

QString TComm32e::PortDevice() const
{
    return ResolvePortDevice(commPort_, portDevicePattern_);
}

std::thread TComm32e::StartThread(CommThreadKind, std::function<void()> body)
{
    return std::thread(std::move(body));
}

bool TComm32e::StartComm()
{
    if (IsOpen())
        throw ECommsError(QStringLiteral("Порт уже открыт!"));
    if (!commsLogFileName_.isEmpty()) {
        ClearCommsLog();
        LogDebugInfo(QStringLiteral("COMM стартует ..."));
    }

    link_.port = OpenCommDevice(PortDevice(), line_);
    link_.session.fetch_add(1);
    link_.errorsAsText = errorsAsText_;

    // Failing to make the non-blocking close event returns false, whereas a failed thread start
    // throws.
    link_.closeEvent = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (link_.closeEvent < 0) {
        LogDebugLastError(errno, QStringLiteral("Невозможно создать событие: "));
        closePort();
        return false;
    }

    // From here on every failure stops what was started and closes the port.
    try {
        reader_ = std::make_unique<TReadThread>(link_);
        readerThread_ = StartThread(CommThreadKind::Reader, [r = reader_.get()] { r->Execute(); });
    } catch (const std::system_error& e) {
        LogDebugLastError(e.code().value(), QStringLiteral("Невозможно создать очередь чтения"));
        closePort();
        throw ECommsError(QStringLiteral("Невозможно создать очередь чтения"),
                          QString::fromLocal8Bit(e.what()));
    }
    try {
        writer_ = std::make_unique<TWriteThread>(link_);
        // Create's failure becomes a system_error with errno, so it takes the same path as a
        // failed thread start, and closePort then also stops the reader started above.
        if (!writer_->Create())
            throw std::system_error(errno, std::generic_category(), "eventfd");
        writerThread_ = StartThread(CommThreadKind::Writer, [w = writer_.get()] { w->Execute(); });
    } catch (const std::system_error& e) {
        LogDebugLastError(e.code().value(), QStringLiteral("Невозможно создать очередь записи"));
        closePort();
        throw ECommsError(QStringLiteral("Невозможно создать очередь записи"),
                          QString::fromLocal8Bit(e.what()));
    }
    return true;
}

void TComm32e::StopComm()
{
    if (!IsOpen())
        return;
    LogDebugInfo(QStringLiteral("Остановка COMM ..."));
    closePort();
}

void TComm32e::stopThreads()
{
    if (link_.closeEvent >= 0) {
        // Writing 1 makes the close event readable.
        const uint64_t one = 1;
        (void)::write(link_.closeEvent, &one, sizeof one);
    }
    // Both threads wait on the close event in every wait, so they end promptly.
    if (readerThread_.joinable()) {
        LogDebugInfo(QStringLiteral("Закрытие очереди чтения "));
        ::tcflush(link_.port, TCIFLUSH);
        readerThread_.join();
    }
    if (writerThread_.joinable()) {
        LogDebugInfo(QStringLiteral("Закрытие очереди записи"));
        ::tcflush(link_.port, TCOFLUSH);
        writerThread_.join();
    }
    // The thread objects are freed only after both threads have been joined.
    reader_.reset();
    writer_.reset();
}

void TComm32e::closePort()
{
    stopThreads();
    if (link_.closeEvent >= 0)
        ::close(link_.closeEvent);
    // Setting -1 makes a repeated close skip the event's write and close.
    link_.closeEvent = -1;
    {
        // Blocks read but not yet delivered belong to the closed session.
        std::lock_guard lock(link_.readLock);
        link_.generation.fetch_add(1);
        CloseCommDevice(link_.port);
        link_.port = -1;
    }
}

bool TComm32e::WriteCommData(const char* data, int length)
{
    return WriteCommData(QByteArray(data, length));
}

bool TComm32e::WriteCommData(const QByteArray& data)
{
    if (!writer_) {
        LogDebugInfo(QStringLiteral("Очередь записи не создана"));
        return false;
    }
    if (!writer_->Post(data)) {
        LogDebugInfo(QStringLiteral("Невозможно послать в очередь записи. "));
        return false;
    }
    return true;
}

void TComm32e::PurgeInput()
{
    std::lock_guard lock(link_.readLock);
    link_.generation.fetch_add(1);
    // With no port open, only the generation moves.
    if (link_.port >= 0)
        ::tcflush(link_.port, TCIFLUSH);
}

} // namespace zuk
