/*
 * Adapts a TComm32e port to the ZukTransport interface. Received port data is relayed as
 * BlockReceived, and writes go to the port only while it is open. Open and Close set inUse_, which
 * CycleStarting and OnRequestHangup both check, so only a line in use is reopened or closed on
 * hangup. Every change of problem text passes through setProblem, which logs only the switch
 * between having and not having a problem.
 */
#include "link/serial/CommTransport.h"

#include "link/serial/Comm32e.h"

namespace zuk {

QString PortProblemText(const QString& port, const QString& message, const QString& detail)
{
    // The detail is appended in parentheses only when non-empty.
    QString text = QStringLiteral("Порт ") + port + QStringLiteral(" не открыт: ") + message;
    if (!detail.isEmpty())
        text += QStringLiteral(" (") + detail + QLatin1Char(')');
    return text;
}

CommTransport::CommTransport(TComm32e& comm, QObject* parent) : ZukTransport(parent), comm_(comm)
{
    connect(&comm_, &TComm32e::OnReceiveData, this, &ZukTransport::BlockReceived);
    connect(&comm_, &TComm32e::OnRequestHangup, this, &CommTransport::OnRequestHangup);
}

bool CommTransport::Write(const QByteArray& frame)
{
    // Short-circuits on a closed port, so false covers both a closed port and a failed write.
    return comm_.IsOpen() && comm_.WriteCommData(frame);
}

qint64 CommTransport::ArrivalMs() const
{
    return comm_.DeliveredBlockArrivalMs();
}

void CommTransport::CycleStarting()
{
    // Close clears inUse_, so a closed line is never reopened here.
    if (inUse_ && !comm_.IsOpen())
        Open();
}

QString CommTransport::Open()
{
    inUse_ = true;
    // Stopping first makes a port chosen again open afresh.
    comm_.StopComm();
    QString problem;
    try {
        if (!comm_.StartComm())
            problem = PortProblemText(comm_.CommPort(),
                                      QStringLiteral("Невозможно создать событие"), QString());
    } catch (const ECommsError& e) {
        problem = PortProblemText(comm_.CommPort(), e.message(), e.detail());
    }
    // With no earlier problem, a successful open changes nothing and emits nothing.
    if (!problem.isEmpty())
        setProblem(problem, QStringLiteral("!!! ") + problem + QStringLiteral(" !!!"));
    else if (!problem_.isEmpty())
        setProblem(QString(),
                   QStringLiteral("Порт ") + comm_.CommPort() + QStringLiteral(" открыт снова"));
    return problem_;
}

void CommTransport::Close()
{
    inUse_ = false;
    comm_.StopComm();
    // An empty log text means clearing emits ProblemChanged but no LineEvent.
    setProblem(QString(), QString());
}

void CommTransport::OnRequestHangup()
{
    // Both threads may report the same loss; the first one closes the port. A port
    // opened by someone else is left to them.
    if (!inUse_ || !comm_.IsOpen())
        return;
    comm_.StopComm();
    const QString problem =
        QStringLiteral("Порт ") + comm_.CommPort() + QStringLiteral(": связь потеряна");
    setProblem(problem, QStringLiteral("!!! ") + problem + QStringLiteral(" !!!"));
}

void CommTransport::setProblem(const QString& problem, const QString& logText)
{
    if (problem == problem_)
        return;
    // The log learns when the line goes and when it is back, not of every failed retry.
    const bool changed = problem.isEmpty() != problem_.isEmpty();
    problem_ = problem;
    if (changed && !logText.isEmpty())
        Q_EMIT LineEvent(logText);
    // ProblemChanged fires on any change of text, e.g. one failure message replaced by another,
    // even without a LineEvent.
    Q_EMIT ProblemChanged();
}

} // namespace zuk
