/*
 * Tests the transient notice window. NoticeGeometry computes the window's rectangle from the
 * screen, the frame margins, the title and text widths, and whether an icon is shown. ShowNotice
 * and HideNotice create and remove a visible window whose text start, width and painting are
 * checked. Each test that shows a notice hides it again at the end.
 */
#include "utils/ui/Notice.h"
#include "utils/ui/DialogFont.h"
#include "utils/ui/SystemIcons.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <gtest/gtest.h>

using namespace utils;

TEST(NoticeGeometry, CentredOnItsOwnWidthAndKeptOnTheScreen)
{
    struct Case
    {
        const char* name;
        QRect screen;
        int title, text;
        bool icon;
        QRect expected;
    };
    const QRect screen(0, 0, 1024, 768);
    // Width is the wider of title and text plus 16, plus 32 more with an icon. So 100 + 16 = 116
    // gives x = (1024 - 116) / 2 = 454, and on the second screen x = 1024 + (800 - 100) / 2 =
    // 1374. A window wider than the screen is cut to the screen's width at its left edge.
    const Case cases[] = {
        {"text only", screen, 0, 100, false, QRect(454, 352, 116, 40)},
        {"icon", screen, 0, 100, true, QRect(438, 352, 148, 40)},
        // A title wider than the text widens the window on both sides.
        {"long title", screen, 300, 100, true, QRect(338, 352, 348, 40)},
        {"second screen", QRect(1024, 100, 800, 600), 0, 84, false, QRect(1374, 368, 100, 40)},
        {"wider than the screen", screen, 0, 5000, true, QRect(0, 352, 1024, 40)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NoticeGeometry(c.screen, QMargins(), c.title, c.text, c.icon), c.expected)
            << c.name;
    // The frame stays on the screen too.
    EXPECT_EQ(NoticeGeometry(screen, QMargins(4, 24, 4, 4), 0, 5000, false),
              QRect(4, 376, 1016, 40));
}

TEST(Notice, VeryLongTextStaysInsideTheScreenAndIsShortened)
{
    const QString text(2000, QLatin1Char('W'));
    NoticeWindow* notice = ShowNotice(QStringLiteral("Отчёт"), text, IDI_ASTERISK);
    ASSERT_NE(notice, nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // A 2000-character text is shortened to fit, so the frame lies inside the primary screen.
    EXPECT_TRUE(screen.contains(notice->frameGeometry())) << notice->frameGeometry().width();
    EXPECT_TRUE(notice->isVisible());
    EXPECT_LT(notice->ShownText().size(), text.size());
    HideNotice(notice);
}

TEST(Notice, PaintsBackgroundIconAndTextWheneverAsked)
{
    NoticeWindow* notice =
        ShowNotice(QStringLiteral("Отчёт"), QStringLiteral("Создание баз отчётов"), IDI_ASTERISK);
    ASSERT_NE(notice, nullptr);
    // With an icon the text starts at 40; without one it starts at 8, as the last test checks.
    EXPECT_EQ(notice->TextLeft(), 40);
    // Rendering runs the window's own painting, as any uncovering does.
    for (int pass = 0; pass < 2; ++pass) {
        QImage image(notice->size(), QImage::Format_RGB32);
        // The black fill makes any pixel the paint skips differ from the tooltip background, so
        // the corner check catches it.
        image.fill(Qt::black);
        notice->render(&image);
        const QRgb background = notice->palette().color(QPalette::ToolTipBase).rgb();
        EXPECT_EQ(image.pixel(notice->width() - 2, notice->height() - 2), background);
        int ink = 0;
        // Text ink is counted over one line's height from y = 12, between the text start and 8
        // pixels from the right edge. Icon ink is counted in the 32 by 32 square at (4, 4).
        for (int y = 12; y < 12 + QFontMetrics(notice->font()).height(); ++y)
            for (int x = 40; x < notice->width() - 8; ++x)
                ink += image.pixel(x, y) != background;
        EXPECT_GT(ink, 20);
        int icon = 0;
        for (int y = 4; y < 36; ++y)
            for (int x = 4; x < 36; ++x)
                icon += image.pixel(x, y) != background;
        EXPECT_GT(icon, 20);
    }
    HideNotice(notice);
    // HideNotice must accept nullptr.
    HideNotice(nullptr);
}

TEST(Notice, WithoutIconTheTextStartsAtTheMargin)
{
    NoticeWindow* notice = ShowNotice(QStringLiteral("Т"), QStringLiteral("Текст"), 0);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->TextLeft(), 8);
    // The short title does not widen the window, so its width is the text's advance plus 16.
    EXPECT_EQ(notice->width(),
              QFontMetrics(DialogFormFont()).horizontalAdvance(QStringLiteral("Текст")) + 16);
    HideNotice(notice);
}
