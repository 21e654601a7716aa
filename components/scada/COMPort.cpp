/*
 * Runs a serial port as an open descriptor plus up to two ComTransfer objects, one reading and one
 * writing. SetActive opens the device and pushes the line settings through ChangeComSetting; a
 * refused setting is read back by GetComSetting so the properties match the line. Receive and Send
 * set their event-mask bit and start a transfer. Its end is noticed either by the polling timer in
 * PollTick or by a queued call to completed when CompletionRoutine is set. Generation numbers let
 * completed ignore reports from transfers that were replaced or dropped. Break cancels both
 * transfers and must run before the descriptor is closed.
 */
#include "components/scada/COMPort.h"

#include "components/scada/ComLineRate.h"
#include "components/scada/ComLineSettings.h"
#include "components/scada/ComTransfer.h"
#include "platform/SerialDevice.h"

#include <QTimer>
#include <cerrno>
#include <cstring>
#include <termios.h>

namespace scada {

namespace {

// Indexed by TCOMAPort; GetPortName maps an address back to "COM" plus its index plus one.
constexpr int kBaseAddresses[] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};

} // namespace

TCOMPort::TCOMPort(QObject* owner) : QObject(owner), timer_(new QTimer(this))
{
    timer_->setInterval(1);
    connect(timer_, &QTimer::timeout, this, &TCOMPort::PollTick);
}

TCOMPort::~TCOMPort()
{
    SetActive(false);
}

QString TCOMPort::DeviceName() const
{
    // Passes 1 for apCOM1 up to 4 for apCOM4 to the platform's naming function, with PortDevice as
    // the pattern.
    return platform::SerialDeviceName(PortDevice, int(port_) + 1);
}

QString TCOMPort::GetPortName() const
{
    for (int i = 0; i < 4; ++i)
        if (baseAddress_ == kBaseAddresses[i])
            return QStringLiteral("COM") + QString::number(i + 1);
    return {};
}

void TCOMPort::SetActive(bool active)
{
    // Switching to the state the port already has does nothing, so an open port is never reopened.
    if (active == Active())
        return;
    if (!active) {
        // The transfers are cancelled and their threads joined first, so no thread still polls the
        // descriptor when it is closed.
        Break();
        closePort();
        return;
    }
    platform::SerialOpenError error;
    const int fd = platform::OpenSerialDevice(DeviceName(), &error);
    // On failure fd_ stays -1, so the port stays inactive and only lastError_ records why.
    if (fd < 0) {
        lastError_ = DeviceName() + QStringLiteral(": ") + error.text;
        return;
    }
    fd_ = fd;
    if (!ChangeComSetting()) {
        // The properties show what the line has, not what it refused.
        GetComSetting();
        closePort();
        return;
    }
    portEventMask_ = 0;
}

void TCOMPort::closePort()
{
    platform::CloseSerialDevice(fd_);
    // fd_ = -1 is what makes Active() false.
    fd_ = -1;
}

void TCOMPort::SetPortA(TCOMAPort port)
{
    if (port == port_)
        return;
    SetActive(false);
    port_ = port;
    // The & 3 keeps the index inside the four-entry table whatever value the enum carries.
    baseAddress_ = kBaseAddresses[int(port) & 3];
}

void TCOMPort::SetBaudRate(TCOMBaudRate rate)
{
    if (rate == baudRate_)
        return;
    baudRate_ = rate;
    // On an inactive port the value is only stored; it reaches the line at the next
    // SetActive(true).
    applyToOpenLine();
}

void TCOMPort::SetDataBits(TCOMDataBits bits)
{
    if (bits == dataBits_)
        return;
    dataBits_ = bits;
    applyToOpenLine();
}

void TCOMPort::SetParity(TCOMParity parity)
{
    if (parity == parity_)
        return;
    parity_ = parity;
    applyToOpenLine();
}

void TCOMPort::SetStopBits(TCOMStopBits bits)
{
    if (bits == stopBits_)
        return;
    stopBits_ = bits;
    applyToOpenLine();
}

void TCOMPort::SetBegMarker(int marker)
{
    if (marker == begMarker_)
        return;
    // A marker change closes the port, as the header states; the transfers themselves never read
    // the markers.
    SetActive(false);
    begMarker_ = marker;
}

void TCOMPort::SetEndMarker1(int marker)
{
    if (marker == endMarker1_)
        return;
    SetActive(false);
    endMarker1_ = marker;
}

void TCOMPort::SetEndMarker2(int marker)
{
    if (marker == endMarker2_)
        return;
    SetActive(false);
    endMarker2_ = marker;
}

void TCOMPort::applyToOpenLine()
{
    // If the line refuses, GetComSetting overwrites the value just stored. For example,
    // SetDataBits(dbCHR4) on an open port fails in ApplyComLineSettings, and dataBits_ then shows
    // what the line really has.
    if (Active() && !ChangeComSetting())
        GetComSetting(); // the properties keep what the line really has
}

bool TCOMPort::lineFailed(const QString& what, int error)
{
    lastError_ = DeviceName() + QStringLiteral(": ") + what;
    // An errno of 0 means there is no system reason, so only the plain text is kept.
    if (error != 0)
        lastError_ +=
            QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(error)) + QLatin1Char(')');
    return false;
}

bool TCOMPort::ChangeComSetting()
{
    termios tio{};
    if (fd_ < 0)
        return lineFailed(QStringLiteral("порт не открыт"), 0);
    // The current termios is read first so that ApplyComLineSettings changes a real copy of the
    // line's settings.
    if (::tcgetattr(fd_, &tio) != 0)
        return lineFailed(QStringLiteral("настройки линии не читаются"), errno);
    if (!ApplyComLineSettings(tio, {baudRate_, dataBits_, parity_, stopBits_}))
        return lineFailed(
            QStringLiteral("линия не передаёт байты из %1 бит").arg(int(dataBits_) + 4), 0);
    if (::tcsetattr(fd_, TCSANOW, &tio) != 0)
        return lineFailed(QStringLiteral("настройки линии не установлены"), errno);
    const int wanted = BitRateOf(baudRate_);
    // Only a rate without a speed code (28 800 bit/s) is set as a number; the others were already
    // set by cfsetispeed and cfsetospeed inside the termios write.
    if (!HasSpeedCode(baudRate_) && WriteLineBitRate(fd_, wanted) != 0)
        return lineFailed(QStringLiteral("драйвер не устанавливает скорость %1 бит/с").arg(wanted),
                          errno);
    // A driver may make another rate than the one asked for (the nearest its clock has).
    const int rate = ReadLineBitRate(fd_);
    // A rate of -1 (not readable) skips the check. Otherwise the rate must be within 2 % of the
    // wanted one: for br115200 a driver rate of 115 384 passes, because 184 × 50 = 9 200 ≤ 115
    // 200.
    if (rate >= 0 && BaudRateOfBits(rate) != baudRate_)
        return lineFailed(
            QStringLiteral("линия работает на %1 бит/с вместо %2 бит/с").arg(rate).arg(wanted), 0);
    lastError_.clear();
    return true;
}

bool TCOMPort::GetComSetting()
{
    // An inactive port is opened only for this read and closed again before returning.
    const bool openHere = !Active();
    const int fd = openHere ? platform::OpenSerialDevice(DeviceName()) : fd_;
    if (fd < 0)
        return false;
    termios tio{};
    const bool read = ::tcgetattr(fd, &tio) == 0;
    if (read) {
        const ComLineSettings line = ReadComLineSettings(tio);
        // The rate as a number: the speed code does not show a rate set without one.
        const int rate = ReadLineBitRate(fd);
        // A rate that matches none within 2 % becomes br1200. When termios2 cannot be read (-1),
        // the rate comes from the speed code instead.
        baudRate_ = rate >= 0 ? BaudRateOfBits(rate).value_or(br1200) : line.BaudRate;
        dataBits_ = line.DataBits;
        parity_ = line.Parity;
        stopBits_ = line.StopBits;
    }
    if (openHere)
        platform::CloseSerialDevice(fd);
    return read;
}

void TCOMPort::SetMaskEvents(int mask)
{
    eventMask_ |= mask;
    // portEventMask_ mirrors the whole mask after every change.
    portEventMask_ = eventMask_;
}

void TCOMPort::ResetMaskEvents(int mask)
{
    eventMask_ &= ~mask;
    portEventMask_ = eventMask_;
}

void TCOMPort::Receive()
{
    if (!Active())
        return;
    // The count is reset at the start so LastReadCount never shows an older transfer's bytes while
    // this one is pending.
    lastRead_ = 0;
    receiving_ = true;
    SetMaskEvents(kComReceiveEvent);
    startTransfer(kComReceiveEvent);
}

void TCOMPort::Send()
{
    if (!Active())
        return;
    lastWrite_ = 0;
    sending_ = true;
    SetMaskEvents(kComSendEvent);
    startTransfer(kComSendEvent);
}

void TCOMPort::startTransfer(int event)
{
    const bool read = event == kComReceiveEvent;
    // One counter serves both kinds, so every transfer, read or write, gets a number no other
    // transfer has had.
    const quint64 generation = ++generation_;
    std::function<void()> finished;
    // The callback runs on the transfer's thread. It only posts a queued call, so completed and
    // CompletionRoutine run on the thread this object lives on.
    if (CompletionRoutine)
        finished = [this, event, generation] {
            QMetaObject::invokeMethod(
                this, [this, event, generation] { completed(event, generation); },
                Qt::QueuedConnection);
        };
    // A transfer of the same kind still pending is cancelled before the new one starts.
    auto& slot = read ? reader_ : writer_;
    // Destroying the old transfer cancels it and joins its thread before the new one is made.
    slot.reset();
    const QByteArray data =
        read || !OutBuffer ? QByteArray() : QByteArray(OutBuffer, qMax(OutBufferSize, 0));
    slot = std::make_unique<ComTransfer>(fd_, read ? ComTransfer::Read : ComTransfer::Write,
                                         InpBufferSize, data, std::move(finished));
    (read ? readGeneration_ : writeGeneration_) = generation;
    // Without a completion routine, the end of a transfer is only noticed by the 1 ms polling
    // timer.
    if (!CompletionRoutine)
        timer_->start();
}

void TCOMPort::finishRead()
{
    lastRead_ = reader_->Count();
    const QByteArray data = reader_->Data();
    // At most InpBufferSize bytes are copied, and only the Count bytes actually read. An empty
    // read or a null InpBuffer copies nothing.
    if (InpBuffer && !data.isEmpty())
        std::memcpy(InpBuffer, data.constData(),
                    size_t(qMin<qsizetype>(data.size(), InpBufferSize)));
    ResetMaskEvents(kComReceiveEvent);
    receiving_ = false;
}

void TCOMPort::finishWrite()
{
    lastWrite_ = writer_->Count();
    ResetMaskEvents(kComSendEvent);
    sending_ = false;
}

void TCOMPort::completed(int event, quint64 generation)
{
    const bool read = event == kComReceiveEvent;
    ComTransfer* transfer = (read ? reader_ : writer_).get();
    // Stale reports are dropped here. reader_ or writer_ may already be reset by Break, or
    // replaced by a newer transfer with another generation number.
    if (!transfer || generation != (read ? readGeneration_ : writeGeneration_) || !transfer->Done())
        return;
    const int error = transfer->Error();
    if (read)
        finishRead();
    else
        finishWrite();
    // The routine receives the transfer's errno, the bytes moved and the event bit that tells read
    // from write.
    if (CompletionRoutine)
        CompletionRoutine(error, read ? lastRead_ : lastWrite_, event);
}

void TCOMPort::PollTick()
{
    // The mask bit must still be set, so a transfer already finished and cleared is not reported
    // twice.
    if ((eventMask_ & kComReceiveEvent) && reader_ && reader_->Done()) {
        finishRead();
        if (OnReceived)
            OnReceived(this);
    }
    if ((eventMask_ & kComSendEvent) && writer_ && writer_->Done()) {
        finishWrite();
        if (OnSended)
            OnSended(this);
    }
    // The timer stops once no transfer is pending; the next Receive or Send starts it again.
    if (eventMask_ == 0)
        timer_->stop();
}

void TCOMPort::Break()
{
    timer_->stop();
    // portEventMask_ is cleared as a whole, while eventMask_ loses only the transfer bits and
    // keeps any others set by SetMaskEvents.
    portEventMask_ = 0;
    // The cut transfers are no longer pending: a bit left in the mask would keep the
    // polling of the next transfer running for good.
    eventMask_ &= ~(kComReceiveEvent | kComSendEvent);
    // Cancelled and waited for before they are dropped: a read still running could
    // otherwise finish into a buffer that its owner has already reused.
    if (reader_)
        reader_->Cancel();
    if (writer_)
        writer_->Cancel();
    // Resetting after Cancel destroys transfers whose threads have already stopped, so any
    // completion still queued finds a null pointer in completed.
    reader_.reset();
    writer_.reset();
    lastRead_ = lastWrite_ = 0;
    receiving_ = sending_ = false;
}

} // namespace scada
