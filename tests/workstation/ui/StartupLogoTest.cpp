// The start-up logo: found by its fixed name in any letter case, shown centred, skipped
// silently when missing or unreadable; its duration shortened only through the
// environment.

#include "workstation/ui/StartupLogo.h"
#include "workstation/poll/LinkProgramStart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(StartupLogo, FoundInAnyLetterCaseAndShownCentred)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath("IMAGES")));
    QImage image(707, 445, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    // The file is saved as "logo.BMP" under "IMAGES", so finding it shows the lookup ignores
    // letter case in both the folder and the file name.
    ASSERT_TRUE(image.save(dir.filePath("IMAGES/logo.BMP"), "BMP"));

    const QString file = ws::LogoFile(dir.path());
    EXPECT_EQ(file, dir.filePath("IMAGES/logo.BMP"));
    ws::StartupLogo logo;
    ASSERT_TRUE(logo.Show(file));
    ASSERT_NE(logo.Window(), nullptr);
    EXPECT_EQ(logo.Window()->size(), QSize(707, 445));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The spare space is halved with a shift: on a 1920-pixel-wide screen the left edge is (1920 -
    // 707) >> 1 = 606 pixels in.
    EXPECT_EQ(logo.Window()->pos(), QPoint(screen.left() + ((screen.width() - 707) >> 1),
                                           screen.top() + ((screen.height() - 445) >> 1)));
    logo.Remove();
    EXPECT_EQ(logo.Window(), nullptr);
}

TEST(StartupLogo, MissingOrUnreadableShowsNothing)
{
    QTemporaryDir dir;
    EXPECT_TRUE(ws::LogoFile(dir.path()).isEmpty());
    ASSERT_TRUE(QDir().mkpath(dir.filePath("Images")));
    // The bytes start like a bitmap but do not decode, so Show must fail instead of showing an
    // empty window.
    QFile bad(dir.filePath("Images/Logo.bmp"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("BM not a picture");
    bad.close();
    ws::StartupLogo logo;
    EXPECT_FALSE(logo.Show(ws::LogoFile(dir.path())));
    // An empty path, which LogoFile returns when nothing is found, is refused as well.
    EXPECT_FALSE(logo.Show(QString()));
    EXPECT_EQ(logo.Window(), nullptr);
}

TEST(StartupLogo, DurationFromTheEnvironment)
{
    struct Case
    {
        const char* value; // nullptr: not set
        int expected;
    };
    // An unset, negative or non-numeric value falls back to 3000 ms, while 0 is accepted as a zero
    // duration.
    const Case cases[] = {{nullptr, 3000}, {"0", 0}, {"250", 250}, {"-1", 3000}, {"x", 3000}};
    for (const Case& c : cases) {
        if (c.value)
            qputenv("ZUK_LOGO_MS", c.value);
        else
            qunsetenv("ZUK_LOGO_MS");
        EXPECT_EQ(ws::LogoDurationMs(), c.expected) << (c.value ? c.value : "unset");
    }
    // The variable is removed afterwards so other tests see the default.
    qunsetenv("ZUK_LOGO_MS");
}

TEST(LinkProgramStart, TheLinkProgramLiesBesideTheRunningExecutable)
{
    // Only the folders are compared, so the test holds wherever the test executable runs from.
    EXPECT_EQ(QFileInfo(ws::LinkProgramPath()).absolutePath(),
              QFileInfo(QCoreApplication::applicationFilePath()).absolutePath());
    EXPECT_TRUE(QFileInfo(ws::LinkProgramPath()).fileName().startsWith("ZUKDemo"));
}

} // namespace
