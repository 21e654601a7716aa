#pragma once
// TCOMPort: a serial port for overlapped reads and writes of whole application buffers.
// Receive starts reading InpBufferSize bytes into InpBuffer, Send writing OutBufferSize
// bytes from OutBuffer; each transfer runs on its own and is reported by OnReceived or
// OnSended from a 1 ms polling timer (or by CompletionRoutine when one is set). The
// application's buffers are not owned; a read reaches InpBuffer only when it completes.
//
// "COM"n is the device that PortDevice names (%1 = n - 1, as the link program maps its
// ports).

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QTimer;

namespace scada {

class ComTransfer;

enum TCOMAPort
{
    apCOM1,
    apCOM2,
    apCOM3,
    apCOM4
};
enum TCOMBaudRate
{
    br1200,
    br2400,
    br4800,
    br9600,
    br19200,
    br28800,
    br38400,
    br57600,
    br115200
};
enum TCOMDataBits
{
    dbCHR4,
    dbCHR5,
    dbCHR6,
    dbCHR7,
    dbCHR8
};
enum TCOMParity
{
    paNoParity,
    paOddParity,
    paEvenParity,
    paMark,
    paSpace
};
enum TCOMStopBits
{
    sbOneStop,
    sbOneAndHalf,
    sbTwoStops
};

// Bits of the event mask of pending transfers.
constexpr int kComReceiveEvent = 1 << 0;
constexpr int kComSendEvent = 1 << 2;

class TCOMPort;
using TCOMPortNotify = std::function<void(TCOMPort* port)>;
// A completed transfer: errno of a failure (0 when none), bytes moved, the mask bit.
using TCOMCompletion = std::function<void(int error, int bytes, int event)>;

class TCOMPort : public QObject
{
    Q_OBJECT
public:
    explicit TCOMPort(QObject* owner = nullptr);
    ~TCOMPort() override;

    char* InpBuffer = nullptr;
    int InpBufferSize = 0;
    const char* OutBuffer = nullptr;
    int OutBufferSize = 0;
    QString PortDevice = QStringLiteral("/dev/ttyS%1");
    TCOMCompletion CompletionRoutine;
    TCOMPortNotify OnReceived;
    TCOMPortNotify OnSended;

    bool Active() const { return fd_ >= 0; }
    // Opens the port exclusively and applies the settings; a port that cannot be opened
    // or set up stays inactive, without a message (LastError says why; the settings
    // then show what the line has). Off: Break, then the port is closed.
    void SetActive(bool active);
    // Why the port could not be opened or set up the last time; empty after success.
    QString LastError() const { return lastError_; }

    TCOMAPort APort() const { return port_; }
    void SetPortA(TCOMAPort port); // closes the port when it changes
    int BaseAddress() const { return baseAddress_; }
    // "COM1" .. "COM4" by the base address; empty for any other address.
    QString GetPortName() const;
    // The device file the port opens.
    QString DeviceName() const;

    TCOMBaudRate BaudRate() const { return baudRate_; }
    void SetBaudRate(TCOMBaudRate rate);
    TCOMDataBits DataBits() const { return dataBits_; }
    void SetDataBits(TCOMDataBits bits);
    TCOMParity Parity() const { return parity_; }
    void SetParity(TCOMParity parity);
    TCOMStopBits StopBits() const { return stopBits_; }
    void SetStopBits(TCOMStopBits bits);
    // Kept for the owner; the transfers do not use them. A change closes the port.
    int BegMarker() const { return begMarker_; }
    void SetBegMarker(int marker);
    int EndMarker1() const { return endMarker1_; }
    void SetEndMarker1(int marker);
    int EndMarker2() const { return endMarker2_; }
    void SetEndMarker2(int marker);

    // Applies the settings to the open port; false when the line cannot take them
    // (LastError says why). A setter whose value the open line refuses takes the line's
    // own settings back into the properties.
    bool ChangeComSetting();
    // Reads the line's settings into the properties, opening the port for the moment
    // when inactive; false when it cannot be opened.
    bool GetComSetting();

    int EventMask() const { return eventMask_; }
    // What the port itself is told to watch (the whole mask; none after Break).
    int PortEventMask() const { return portEventMask_; }
    void SetMaskEvents(int mask);
    void ResetMaskEvents(int mask);

    void Receive();
    void Send();
    // Stops polling, cancels the pending transfers (waiting until they have stopped, so
    // that none writes into a buffer afterwards) and drops them with their bits of the
    // event mask; counts 0, flags clear.
    void Break();

    bool Receiving() const { return receiving_; }
    bool Sending() const { return sending_; }
    int LastReadCount() const { return lastRead_; }
    int LastWriteCount() const { return lastWrite_; }
    QTimer* PollingTimer() const { return timer_; }

    // One tick of the polling timer (also for tests).
    void PollTick();

private:
    void finishRead();
    void finishWrite();
    void startTransfer(int event);
    void completed(int event, quint64 generation);
    void closePort();
    void applyToOpenLine();
    bool lineFailed(const QString& what, int error);

    int fd_ = -1;
    TCOMAPort port_ = apCOM1;
    int baseAddress_ = 0x3F8;
    TCOMBaudRate baudRate_ = br9600;
    TCOMDataBits dataBits_ = dbCHR8;
    TCOMParity parity_ = paNoParity;
    TCOMStopBits stopBits_ = sbOneStop;
    int begMarker_ = -1;
    int endMarker1_ = -1;
    int endMarker2_ = -1;
    int eventMask_ = 0;
    int portEventMask_ = 0;
    bool receiving_ = false;
    bool sending_ = false;
    int lastRead_ = 0;
    int lastWrite_ = 0;
    QString lastError_;
    QTimer* timer_;
    std::unique_ptr<ComTransfer> reader_;
    std::unique_ptr<ComTransfer> writer_;
    // Numbers the transfers, so that a completion reported late for a transfer that Break
    // has dropped is recognised and ignored.
    quint64 generation_ = 0;
    quint64 readGeneration_ = 0;
    quint64 writeGeneration_ = 0;
};

} // namespace scada
