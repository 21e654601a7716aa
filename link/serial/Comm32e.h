#pragma once
// The serial port component: opens one port, runs a reader thread that gathers received
// bytes into blocks (a block ends at a pause of the line longer than ReadTimeout) and a
// writer thread that writes queued frames, and hands received blocks, hang-up requests
// and line errors to the GUI thread as its signals.

#include "link/serial/CommLine.h"
#include "link/serial/CommThreads.h"
#include "link/serial/CommsError.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <thread>

namespace zuk {

class TComm32e : public QObject
{
    Q_OBJECT
public:
    enum class CommThreadKind
    {
        Reader,
        Writer,
    };

    explicit TComm32e(QObject* parent = nullptr);
    // Stops an open port.
    ~TComm32e() override;
    TComm32e(const TComm32e&) = delete;
    TComm32e& operator=(const TComm32e&) = delete;

    // Opens the port and starts both threads. Throws ECommsError ("Порт уже открыт!",
    // "Ошибка открытия порта", "File handle is not a comm handle. ", "Ошибка настройки
    // порта", "Невозможно создать очередь чтения", "Невозможно создать очередь записи");
    // false when the close event cannot be had. A failed start leaves the port closed.
    bool StartComm();
    // Stops both threads and closes the port; blocks not yet delivered are dropped.
    // Nothing when closed.
    void StopComm();
    // Queues one frame for writing; false (and logged) when the port is not open or its
    // writer has ended.
    bool WriteCommData(const char* data, int length);
    bool WriteCommData(const QByteArray& data);
    // Drops the input: bytes waiting in the port, a block being gathered and blocks
    // read but not yet delivered. Later blocks hold only bytes read after this call.
    void PurgeInput();

    bool IsOpen() const { return link_.port >= 0; }
    // While OnReceiveData is emitted: when the reader thread had the block whole (SteadyMs),
    // however long it then waited for the GUI thread.
    qint64 DeliveredBlockArrivalMs() const { return deliveredArrivalMs_; }
    // The device actually opened (or to be opened): CommPort through PortDevicePattern.
    QString PortDevice() const;

    bool ErrorsAsText() const { return errorsAsText_; }
    void SetErrorsAsText(bool v) { errorsAsText_ = v; }
    uint32_t BaudRate() const { return line_.baudRate; }
    void SetBaudRate(uint32_t v) { line_.baudRate = v; }
    // "COM1".."COMn", or a terminal device's path.
    QString CommPort() const { return commPort_; }
    void SetCommPort(const QString& v) { commPort_ = v; }
    // How COMn becomes a device: %1 is n - 1 (see PortDevicePath).
    QString PortDevicePattern() const { return portDevicePattern_; }
    void SetPortDevicePattern(const QString& v) { portDevicePattern_ = v; }
    uint8_t ByteSize() const { return line_.byteSize; }
    void SetByteSize(uint8_t v) { line_.byteSize = v; }
    TParity Parity() const { return line_.parity; }
    void SetParity(TParity v) { line_.parity = v; }
    TStopBits StopBits() const { return line_.stopBits; }
    void SetStopBits(TStopBits v) { line_.stopBits = v; }
    QString CommsLogFileName() const { return commsLogFileName_; }
    // Also the program's one debug log file (see CommLog.h).
    void SetCommsLogFileName(const QString& v);
    // Milliseconds; takes effect at once, also while the port is open.
    uint32_t ReadTimeout() const { return link_.readTimeout.load(); }
    void SetReadTimeout(uint32_t v) { link_.readTimeout.store(v); }

Q_SIGNALS:
    // One received block; the receiver owns its copy.
    void OnReceiveData(const QByteArray& block);
    // A thread has ended on a failure of the line; the port stays open until StopComm.
    void OnRequestHangup();
    // Line error flags (CE_*), also kept as LastCommError().
    void OnCommError(quint32 errorCode);

protected:
    // Starts one of the port's threads; throws std::system_error when it cannot.
    virtual std::thread StartThread(CommThreadKind kind, std::function<void()> body);

private:
    void stopThreads();
    void closePort();

    CommLink link_;
    std::unique_ptr<TReadThread> reader_;
    std::unique_ptr<TWriteThread> writer_;
    std::thread readerThread_;
    std::thread writerThread_;
    QString commsLogFileName_;
    QString commPort_ = QStringLiteral("COM1");
    QString portDevicePattern_ = kDefaultPortDevicePattern;
    LineSettings line_;
    bool errorsAsText_ = false;
    qint64 deliveredArrivalMs_ = 0;
};

} // namespace zuk
