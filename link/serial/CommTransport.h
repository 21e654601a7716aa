#pragma once
// The exchange's line over the serial port component: frames go to its writer, its
// received blocks come back as BlockReceived, and a purge drops everything read before.
//
// While the line is in use it is kept open: a line that hangs up (a USB adapter pulled,
// the far end of a pseudo-terminal closed) is closed at once, and a port that is shut is
// opened again when a poll cycle starts, at most once a cycle. What happens to the port
// is written to the exchange log once when the line goes and once when it is back
// (LineEvent).

#include "link/engine/ZukTransport.h"

#include <QString>

namespace zuk {

class TComm32e;

// "Порт COM1 не открыт: Ошибка открытия порта (/dev/ttyS0: No such file or directory)".
QString PortProblemText(const QString& port, const QString& message, const QString& detail);

class CommTransport : public ZukTransport
{
    Q_OBJECT
public:
    explicit CommTransport(TComm32e& comm, QObject* parent = nullptr);

    bool Write(const QByteArray& frame) override;
    qint64 ArrivalMs() const override;
    // Opens a port that is shut while the line is in use.
    void CycleStarting() override;

    // The line is put to use: the port is opened now, closed first when it was open (so a
    // port chosen again is opened afresh). Returns the problem, empty when it is open.
    QString Open();
    // The line is no longer used: the port is closed and kept so.
    void Close();
    bool InUse() const { return inUse_; }
    // Why the line in use cannot be had (the port would not open or has hung up); empty
    // while it is open or not in use.
    QString Problem() const { return problem_; }

    TComm32e& comm() const { return comm_; }

Q_SIGNALS:
    void ProblemChanged();

private:
    void OnRequestHangup();
    void setProblem(const QString& problem, const QString& logText);

    TComm32e& comm_;
    bool inUse_ = false;
    QString problem_;
};

} // namespace zuk
