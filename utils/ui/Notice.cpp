/*
 * Shows a small tool window with a title, one line of text and an optional style icon while a long
 * operation blocks the event loop. ShowNotice creates and shows the window, then calls
 * PlaceOnScreen again, because only then are the frame margins known. It repaints and pumps events
 * so the window is drawn before the caller's work starts. PlaceOnScreen measures the frame and the
 * text widths and passes them to NoticeGeometry, which centres the window horizontally and clamps
 * it vertically inside the primary screen. paintEvent draws tooltip colours, the icon and the
 * text, elided to the width the window actually got.
 */
#include "utils/ui/Notice.h"

#include "utils/ui/DialogFont.h"
#include "utils/ui/DialogMode.h"
#include "utils/ui/ModalStacking.h"
#include "utils/ui/SystemIcons.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace utils {

namespace {

// The text's baseline goes at kTextTop plus the font's ascent, so the glyphs' top lies 12 pixels
// down.
constexpr int kTextTop = 12;
constexpr int kRightMargin = 8;

int TextMargin(bool hasIcon)
{
    // With an icon, the 32-pixel icon drawn at x = 4 ends at 36, and the text starts at 40.
    return hasIcon ? 40 : 8;
}

QRect ScreenRect()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, a 1024 × 768 area at the origin is assumed.
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

} // namespace

QRect NoticeGeometry(const QRect& fullScreen, const QMargins& frame, int titleWidth, int textWidth,
                     bool hasIcon)
{
    const QRect screen = fullScreen.marginsRemoved(frame);
    // Example: a title of 100 px, a text of 300 px and an icon give 300 + 40 + 8 = 348.
    const int wanted = std::max(titleWidth, textWidth) + TextMargin(hasIcon) + kRightMargin;
    const int width = std::min(wanted, screen.width());
    const int height = std::min(NoticeWindow::Height, screen.height());
    // On a 1918-pixel-wide area starting at x = 1, a 348-pixel window gets left = 1 + 785 = 786.
    const int left = screen.left() + (screen.width() - width) / 2;
    // The window's frame starts 32 pixels above the screen's middle.
    const int top = std::clamp(fullScreen.top() + fullScreen.height() / 2 - 32 + frame.top(),
                               screen.top(), screen.bottom() + 1 - height);
    return {left, top, width, height};
}

NoticeWindow::NoticeWindow(const QString& title, const QString& text, int iconId, bool stayOnTop)
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           (stayOnTop ? Qt::WindowStaysOnTopHint : Qt::WindowFlags())),
      text_(text), iconId_(iconId)
{
    // Showing the notice does not take the focus from the window the user works in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFont(DialogFormFont());
    setWindowTitle(title);
    PlaceOnScreen();
}

void NoticeWindow::SetText(const QString& text)
{
    // Skips the synchronous repaint when the line is unchanged.
    if (text == text_)
        return;
    text_ = text;
    repaint();
}

void NoticeWindow::PlaceOnScreen()
{
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    // QRect's right() and bottom() are inclusive on both rectangles, so their differences give the
    // frame's right and bottom thickness.
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    const QFontMetrics metrics(font());
    setGeometry(NoticeGeometry(ScreenRect(), margins, metrics.horizontalAdvance(windowTitle()),
                               metrics.horizontalAdvance(text_), TextLeft() == 40));
}

int NoticeWindow::TextLeft() const
{
    return TextMargin(!SystemIcon(iconId_).isNull());
}

QString NoticeWindow::ShownText() const
{
    // Example: width 348, icon present: 348 − 40 − 8 = 300 pixels for the text. The width is
    // clamped at 0 for a window narrower than the margins.
    return QFontMetrics(font()).elidedText(text_, Qt::ElideRight,
                                           std::max(0, width() - TextLeft() - kRightMargin));
}

void NoticeWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& colours = palette();
    painter.fillRect(rect(), colours.color(QPalette::ToolTipBase));
    const QIcon icon = SystemIcon(iconId_);
    if (!icon.isNull())
        painter.drawPixmap(4, 4, icon.pixmap(32, 32));
    painter.setPen(colours.color(QPalette::ToolTipText));
    painter.setFont(font());
    painter.drawText(TextLeft(), kTextTop + QFontMetrics(font()).ascent(), ShownText());
}

NoticeWindow* ShowNotice(const QString& title, const QString& text, int iconId)
{
    // A core-only application, or none at all, cannot show widgets, so the line goes to the
    // non-interactive sink.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        WriteNonInteractive(title + QLatin1String(": ") + text);
        return nullptr;
    }
    QWidget* modal = QApplication::activeModalWidget();
    // Only without a modal window does the notice stay on top (the last constructor argument).
    if (modal)
        PutModalOnTop(*modal);
    auto* notice = new NoticeWindow(title, text, iconId, !modal);
    notice->show();
    // The frame is known once the window is shown.
    notice->PlaceOnScreen();
    notice->repaint();
    // Delivers the show and paint events now, before the caller blocks.
    QCoreApplication::processEvents();
    return notice;
}

void HideNotice(NoticeWindow* notice)
{
    // Accepts the nullptr that ShowNotice returns in a run without widgets.
    if (!notice)
        return;
    notice->hide();
    delete notice;
}

} // namespace utils
