#pragma once
// A small always-on-top window with a title, one line of text and an optional system
// icon, standing while a long operation runs. The window is centred on its own width and
// kept inside the screen; a text wider than the screen is shortened with an ellipsis.
// It paints itself like any window, so what covers it for a while is drawn again.

#include <QMargins>
#include <QRect>
#include <QString>
#include <QWidget>

namespace utils {

// Geometry of the notice's client area on a screen, so that the window with its frame
// (frame: what the frame adds on each side) lies inside the screen. titleWidth and
// textWidth are the pixel widths of the title and the text; the icon takes 40 pixels at
// the left, or 8 without one, and 8 more follow the text.
QRect NoticeGeometry(const QRect& screen, const QMargins& frame, int titleWidth, int textWidth,
                     bool hasIcon);

class NoticeWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Height = 40;

    // stayOnTop: above every other window (not while a message is open, which must stay
    // above the notice).
    NoticeWindow(const QString& title, const QString& text, int iconId, bool stayOnTop = true);

    const QString& Text() const { return text_; }
    // Changes the line and paints it at once: a notice stands over work that keeps the
    // event loop busy, so a scheduled paint would come only after it.
    void SetText(const QString& text);
    // The text as drawn: shortened to fit when the window had to be narrowed.
    QString ShownText() const;
    int TextLeft() const;
    // Sets the geometry for the primary screen and the window's present frame.
    void PlaceOnScreen();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    int iconId_;
};

// Shows a notice and lets the application paint it before the caller's long operation
// starts. A modal window open meanwhile (a message) stays above it: the message stays on top
// and the notice does not. Returns nullptr in a process without
// widgets, where the text goes to the non-interactive sink instead (DialogMode.h). Pass the window
// to HideNotice.
NoticeWindow* ShowNotice(const QString& title, const QString& text, int iconId);

// Hides and destroys the notice; nullptr is allowed.
void HideNotice(NoticeWindow* notice);

} // namespace utils
