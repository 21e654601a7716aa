#pragma once
// Tells a copy by its bytes. A converter that sends an answer twice does so at any later
// moment, and a copy of one channel's answer taken for another request would put that
// channel's readings into its neighbour's record.
//
// A frame that holds the bytes of a frame received for another request is a copy, or the
// answer of a channel that measures alike. Not awaited, it is a copy and dropped. Awaited,
// it is dropped as a copy only on a line seen copying and within three answer time-outs of
// its original (a controller whose answer is the same as its neighbour's then needs its
// request repeated once that window has passed); otherwise it is doubtful: the exchange
// listens on for the controller's own answer for as long as its answers take, and its
// account of the controller's frames (ControllerSync) refuses the reading when a frame of
// the controller comes after it that nobody owes.

#include <QByteArray>
#include <QtGlobal>

#include <deque>
#include <optional>
#include <utility>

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

    // Judges a frame received while `waiting` waits for its answer (none: nothing waits).
    // An awaited frame of the same bytes as another request's answer is a Copy only on a
    // line seen copying (`copiesSeen`) and within the copy window; else it is Doubtful:
    // channels that measure alike answer alike.
    Verdict Judge(const std::optional<Request>& waiting, const QByteArray& frame, qint64 nowMs,
                  int timeoutMs, bool copiesSeen = true);
    // Keeps a frame as the answer to `request` (none: nobody's), so that a copy of it is told
    // by its bytes: an answer taken, or a frame not taken once it is known whose it is.
    void Remember(const QByteArray& frame, const QByteArray& request, qint64 nowMs);
    // Keeps the time a frame was taken with another request's answer's bytes: no original of a
    // copy until it is confirmed, but it shows those bytes are a channel's answer of now.
    void RememberTakenInDoubt(const QByteArray& frame, qint64 nowMs);
    // Whether `frame` has the bytes of a frame received for another request than `waiting`.
    bool Repeats(const QByteArray& frame, const Request& waiting) const;
    // Whether the newest frame received for another request than `waiting` with the bytes of
    // `frame` came longer ago than the copy window, and none of them was taken in doubt since:
    // a channel that measures alike answers as one asked just before it; an old answer again
    // is more likely a frame replayed.
    bool RepeatsOld(const Request& waiting, const QByteArray& frame, qint64 nowMs,
                    int timeoutMs) const;
    // When the frame behind the last copy dropped stops counting as an original (ms).
    qint64 CopyWindowEnd(int timeoutMs) const;

private:
    struct Seen
    {
        QByteArray frame;
        QByteArray request; // the request it was taken for; empty: nobody's
        qint64 atMs = 0;
    };
    // The frame whose bytes `frame` repeats (glued into a longer block: within the copy
    // window only), other than an answer to `waitingFor`.
    const Seen* original(const QByteArray& waitingFor, const QByteArray& frame, qint64 nowMs,
                         int timeoutMs) const;

    std::deque<Seen> seen_;
    std::deque<std::pair<QByteArray, qint64>> takenInDoubt_; // frame, when
    qint64 lastCopyOriginalMs_ = 0;
};

} // namespace zuk
