#include "components/scada/COMPort.h"

#include "components/scada/ComLineSettings.h"
#include "components/scada/ComTransfer.h"
#include "platform/SerialDevice.h"

#include <QTimer>
#include <cstring>
#include <termios.h>

namespace scada {

namespace {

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
    if (active == Active())
        return;
    if (!active) {
        Break();
        closePort();
        return;
    }
    const int fd = platform::OpenSerialDevice(DeviceName());
    if (fd < 0)
        return;
    fd_ = fd;
    if (!ChangeComSetting()) {
        closePort();
        return;
    }
    portEventMask_ = 0;
}

void TCOMPort::closePort()
{
    platform::CloseSerialDevice(fd_);
    fd_ = -1;
}

void TCOMPort::SetPortA(TCOMAPort port)
{
    if (port == port_)
        return;
    SetActive(false);
    port_ = port;
    baseAddress_ = kBaseAddresses[int(port) & 3];
}

void TCOMPort::SetBaudRate(TCOMBaudRate rate)
{
    if (rate == baudRate_)
        return;
    baudRate_ = rate;
    if (Active())
        ChangeComSetting();
}

void TCOMPort::SetDataBits(TCOMDataBits bits)
{
    if (bits == dataBits_)
        return;
    dataBits_ = bits;
    if (Active())
        ChangeComSetting();
}

void TCOMPort::SetParity(TCOMParity parity)
{
    if (parity == parity_)
        return;
    parity_ = parity;
    if (Active())
        ChangeComSetting();
}

void TCOMPort::SetStopBits(TCOMStopBits bits)
{
    if (bits == stopBits_)
        return;
    stopBits_ = bits;
    if (Active())
        ChangeComSetting();
}

void TCOMPort::SetBegMarker(int marker)
{
    if (marker == begMarker_)
        return;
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

bool TCOMPort::ChangeComSetting()
{
    termios tio{};
    if (fd_ < 0 || ::tcgetattr(fd_, &tio) != 0)
        return false;
    if (!ApplyComLineSettings(tio, {baudRate_, dataBits_, parity_, stopBits_}))
        return false;
    return ::tcsetattr(fd_, TCSANOW, &tio) == 0;
}

bool TCOMPort::GetComSetting()
{
    const bool openHere = !Active();
    const int fd = openHere ? platform::OpenSerialDevice(DeviceName()) : fd_;
    if (fd < 0)
        return false;
    termios tio{};
    const bool read = ::tcgetattr(fd, &tio) == 0;
    if (read) {
        const ComLineSettings line = ReadComLineSettings(tio);
        baudRate_ = line.BaudRate;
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
    const quint64 generation = ++generation_;
    std::function<void()> finished;
    if (CompletionRoutine)
        finished = [this, event, generation] {
            QMetaObject::invokeMethod(
                this, [this, event, generation] { completed(event, generation); },
                Qt::QueuedConnection);
        };
    // A transfer of the same kind still pending is cancelled before the new one starts.
    auto& slot = read ? reader_ : writer_;
    slot.reset();
    const QByteArray data =
        read || !OutBuffer ? QByteArray() : QByteArray(OutBuffer, qMax(OutBufferSize, 0));
    slot = std::make_unique<ComTransfer>(fd_, read ? ComTransfer::Read : ComTransfer::Write,
                                         InpBufferSize, data, std::move(finished));
    (read ? readGeneration_ : writeGeneration_) = generation;
    if (!CompletionRoutine)
        timer_->start();
}

void TCOMPort::finishRead()
{
    lastRead_ = reader_->Count();
    const QByteArray data = reader_->Data();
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
    if (!transfer || generation != (read ? readGeneration_ : writeGeneration_) || !transfer->Done())
        return;
    const int error = transfer->Error();
    if (read)
        finishRead();
    else
        finishWrite();
    if (CompletionRoutine)
        CompletionRoutine(error, read ? lastRead_ : lastWrite_, event);
}

void TCOMPort::PollTick()
{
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
    if (eventMask_ == 0)
        timer_->stop();
}

void TCOMPort::Break()
{
    timer_->stop();
    portEventMask_ = 0;
    // Cancelled and waited for before they are dropped: a read still running could
    // otherwise finish into a buffer that its owner has already reused.
    if (reader_)
        reader_->Cancel();
    if (writer_)
        writer_->Cancel();
    reader_.reset();
    writer_.reset();
    lastRead_ = lastWrite_ = 0;
    receiving_ = sending_ = false;
}

} // namespace scada
