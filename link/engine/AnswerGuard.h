#pragma once
// Keeps a late or repeated answer from being taken for the next request. A Modbus or
// old-frame answer does not say which request it answers: a controller that answers
// after the time-out, a converter that sends an answer twice, or a line that runs one
// answer behind would otherwise put one channel's readings into its neighbour's record.
//
// Two things are remembered: the request whose answer did not come in time (it may still
// come), and the frames received lately. While waiting for a request, a frame is dropped
//  - as a copy when a frame received less than one answer time-out ago for another
//    request holds the same bytes;
//  - as late when it looks like the answer of the request that timed out (address,
//    function or command, length) and the request waited for is another one.
// A late answer is therefore taken only by a repeat of its own request, whose data it
// rightly holds. At worst a frame of a late controller costs a read that then fails.

#include <QByteArray>
#include <QtGlobal>

#include <deque>
#include <optional>

namespace zuk {

class AnswerGuard
{
public:
    enum class Verdict
    {
        Take,
        Late,
        Copy,
    };

    // The request the line waits for: its frame and expected answer length.
    struct Request
    {
        QByteArray frame;
        int answerLength = 0;
    };

    // Judges a frame received at `nowMs` while `waiting` waits for its answer (none:
    // nothing waits). copyWindowMs is the current answer time-out.
    Verdict Judge(const std::optional<Request>& waiting, const QByteArray& frame, qint64 nowMs,
                  int copyWindowMs);
    // The wait for `request` ended without an answer: it may still come.
    void TimedOut(const Request& request);
    // A frame was taken as the answer of `request`.
    void Taken(const Request& request, const QByteArray& frame, qint64 nowMs);

    // The request whose answer is still owed, if any.
    const std::optional<Request>& Owed() const { return owed_; }

    // Whether `frame` has the form of the answer to `request`: its address and function
    // (the frame start, address and command of the old frame) and its length.
    static bool LooksLikeAnswerTo(const Request& request, const QByteArray& frame);

private:
    struct Seen
    {
        QByteArray frame;
        QByteArray request; // the request it was taken for or dropped as an answer of
        qint64 atMs = 0;
    };
    void remember(const QByteArray& frame, const QByteArray& request, qint64 nowMs);
    bool isCopy(const QByteArray& waitingFor, const QByteArray& frame, qint64 nowMs,
                int windowMs) const;

    std::optional<Request> owed_;
    std::deque<Seen> seen_;
};

} // namespace zuk
