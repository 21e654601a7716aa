#pragma once
// Keeps a late or repeated answer from being taken for another request. A Modbus or
// old-frame answer does not say which request it answers: a controller that answers
// after the time-out, a converter that sends each answer twice, or a line that runs one
// answer behind would otherwise put one channel's readings into its neighbour's record.
//
// Two rules, with T the answer time-out:
//  - After a request to a controller went unanswered in its time, the next different
//    request to that controller waits until the line has been quiet: two T after the
//    unanswered request (its last attempt) went out and one T after the last frame came.
//    What comes meanwhile is late and dropped. A repeat of the same request goes at once:
//    a late answer holds the right data for it. Requests to other controllers do not
//    wait: an answer from another address never passes the checks.
//  - A frame that holds the bytes of a frame received for another request is a copy, or
//    the answer of a channel that measures alike. Not awaited, it is a copy and dropped.
//    Awaited, it is dropped as a copy only on a line seen copying and within three T of
//    its original (a controller whose answer is the same as its neighbour's then needs
//    its request repeated once that window has passed); otherwise it is taken as doubtful,
//    and the exchange's account of the controller's frames (ControllerSync) finds a copy
//    out by the frame that comes after it.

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
        // The bytes of another request's answer, not dropped as a copy: taken, but what it
        // brings must be confirmed.
        Doubtful,
    };

    // Whose answer a frame may be: the request frame and whether it is the old frame.
    struct Request
    {
        QByteArray frame;
        bool oldFrame = false;
    };

    // How long the line must still stay quiet before `request` goes out (ms); 0: at once.
    qint64 QuietLeft(const Request& request, qint64 nowMs, int timeoutMs) const;
    // The request went out.
    void Sent(const Request& request, qint64 nowMs);
    // Judges a frame received while `waiting` waits for its answer (none: nothing waits).
    // An awaited frame of the same bytes as another request's answer is a Copy only on a
    // line seen copying (`copiesSeen`) and within the copy window; else it is Doubtful:
    // channels that measure alike answer alike.
    Verdict Judge(const std::optional<Request>& waiting, const QByteArray& frame, qint64 nowMs,
                  int timeoutMs, bool copiesSeen = true);
    // Keeps a frame as the answer to `request` (none: nobody's), so that a copy of it is told
    // by its bytes: an answer taken, or a frame not taken once it is known whose it is.
    void Remember(const QByteArray& frame, const QByteArray& request, qint64 nowMs);
    // Whether `frame` has the bytes of a frame received for another request than `waiting`.
    bool Repeats(const QByteArray& frame, const Request& waiting) const;
    // The wait for `request` ended: with a frame taken as its answer, or without one.
    void Ended(const Request& request, const std::optional<QByteArray>& taken, qint64 nowMs);
    // When the frame behind the last copy dropped stops counting as an original (ms).
    qint64 CopyWindowEnd(int timeoutMs) const;

private:
    struct Seen
    {
        QByteArray frame;
        QByteArray request; // the request it was taken for; empty: nobody's
        qint64 atMs = 0;
    };
    // The controller a request is for (its address, and the frame kind).
    static int ControllerOf(const Request& request);
    // The frame whose bytes `frame` repeats (glued into a longer block: within the copy
    // window only), other than an answer to `waitingFor`.
    const Seen* original(const QByteArray& waitingFor, const QByteArray& frame, qint64 nowMs,
                         int timeoutMs) const;

    // A request whose answer may still come, and when the line last spoke.
    struct Unsettled
    {
        Request request;
        qint64 sentMs = 0;
        qint64 lastFrameMs = 0;
    };
    std::optional<Unsettled> unsettled_;
    qint64 lastSentMs_ = 0;
    std::deque<Seen> seen_;
    qint64 lastCopyOriginalMs_ = 0;
};

} // namespace zuk
