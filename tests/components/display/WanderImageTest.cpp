// The track-following image and its track files.

#include "components/display/WanderImage.h"
#include "components/display/TrackFile.h"
#include "support/DialogCapture.h"
#include "support/FileBytes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

namespace display {
namespace {

// Each test runs inside a fresh temporary folder made current, so relative track names such as
// "a.trk" are written there; DialogCapture collects the messages the image shows, and TearDown
// restores the previous folder.
class WanderImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        parent.resize(300, 200);
    }
    void TearDown() override { QDir::setCurrent(previous); }

    QTemporaryDir dir;
    QString previous;
    QWidget parent;
    testsupport::DialogCapture dialogs;
};

TEST_F(WanderImageTest, TrackFileIsEightBytesAPointLittleEndian)
{
    // A negative coordinate and one above 65535 are among the points; the raw bytes are compared
    // whole, and reading gives back the same points.
    const QList<QPoint> points = {{10, 0}, {-2, 70000}};
    ASSERT_TRUE(WriteTrackFile("a.trk", points));
    QFile file("a.trk");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("\x0A\0\0\0\0\0\0\0\xFE\xFF\xFF\xFF\x70\x11\x01\0", 16));
    EXPECT_EQ(ReadTrackFile("a.trk"), points);
}

TEST_F(WanderImageTest, PartialPointAtTheEndIsLeftOut)
{
    // Three extra bytes make less than one point, so reading stops after the two whole points.
    testsupport::WriteFileBytes("b.trk",
                                EncodeTrack({{1, 2}, {3, 4}}) + QByteArray("\x05\x00\x00", 3));
    EXPECT_EQ(ReadTrackFile("b.trk"), QList<QPoint>({{1, 2}, {3, 4}}));
    QString error;
    // A missing file gives no list and fills the error text.
    EXPECT_FALSE(ReadTrackFile("missing.trk", &error).has_value());
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(WanderImageTest, FailedWriteKeepsTheOldTrackAndIsReported)
{
    QString error;
    // Writing into a folder that does not exist fails and says why.
    EXPECT_FALSE(WriteTrackFile("no/such/folder/x.trk", {{1, 1}}, &error));
    EXPECT_FALSE(error.isEmpty());

    TWanderImage image(&parent);
    image.SetTrackFile("no/such/folder/x.trk"); // missing: starts recording
    ASSERT_EQ(image.State(), wsSetTrack);
    image.SetBounds(1, 1, 10, 10);
    image.SetState(wsMovement);
    // The first message is the missing-file warning; leaving recording tries to write the recorded
    // point, and that failed write adds an error naming the path.
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].kind, utils::mtError);
    EXPECT_TRUE(dialogs.messages[1].text.contains("no/such/folder/x.trk"));
}

TEST_F(WanderImageTest, TrackFileNameFollowsTheComponentName)
{
    ASSERT_TRUE(WriteTrackFile("Wander1.trk", {{5, 5}, {6, 6}}));
    TWanderImage image(&parent);
    // Before a name is given only the extension is there.
    EXPECT_EQ(image.TrackFile(), ".trk");
    image.SetName("Wander1");
    EXPECT_EQ(image.TrackFile(), "Wander1.trk");
    // The file already exists, so the track is loaded and no warning appears.
    EXPECT_EQ(image.Track().size(), 2);
    EXPECT_TRUE(dialogs.messages.empty());

    image.SetTrackFile("other");
    // A name without an extension gets .trk added, and an explicit file stops the name from being
    // followed.
    EXPECT_EQ(image.TrackFile(), "other.trk");
    EXPECT_FALSE(image.FollowName());
    image.SetState(wsMovement); // writes the empty recording begun for the missing file
    image.SetName("Wander2");
    EXPECT_EQ(image.TrackFile(), "other.trk");
    image.SetTrackFile("path.dat");
    // A name that already has an extension is kept as given.
    EXPECT_EQ(image.TrackFile(), "path.dat");
}

TEST_F(WanderImageTest, MissingFileWarnsAndStartsRecordingUnlessLoading)
{
    TWanderImage loading(&parent);
    // While Loading, a missing file neither warns nor leaves wsMovement.
    loading.Loading = true;
    loading.SetTrackFile("absent");
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(loading.State(), wsMovement);

    TWanderImage image(&parent);
    image.SetTrackFile("absent");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].kind, utils::mtWarning);
    // The warning text names the file with .trk added.
    EXPECT_TRUE(dialogs.messages[0].text.contains(
        "Файл absent.trk не существует ! | Компонент переводится в режим построения трэка."));
    EXPECT_EQ(image.State(), wsSetTrack);
}

TEST_F(WanderImageTest, RecordingThreeMovesWritesTwentyFourBytes)
{
    TWanderImage image(&parent);
    // Loading keeps the missing file from starting a recording on its own, so wsSetTrack is
    // entered explicitly.
    image.Loading = true;
    image.SetTrackFile("rec");
    image.SetState(wsSetTrack);
    image.SetBounds(1, 2, 10, 10);
    image.SetBounds(1, 2, 10, 10); // recorded even without moving
    image.SetBounds(30, 40, 10, 10);
    image.SetState(wsMovement);
    // Three recorded places at eight bytes each make 24 bytes, written when recording ends.
    EXPECT_EQ(QFileInfo("rec.trk").size(), 24);
    EXPECT_EQ(ReadTrackFile("rec.trk"), QList<QPoint>({{1, 2}, {1, 2}, {30, 40}}));
}

TEST_F(WanderImageTest, TravelsTheTrackAndStartsAgain)
{
    ASSERT_TRUE(WriteTrackFile("line.trk", {{10, 0}, {110, 0}}));
    TWanderImage image(&parent);
    image.SetTrackFile("line");
    image.SetBounds(50, 50, 10, 10);
    image.SetSpeed(20); // one pixel per frame
    image.SetActive(true);
    // The first frame starts at (0, 0), where the points begin, and goes one pixel on.
    image.Tick();
    EXPECT_EQ(image.pos(), QPoint(1, 0));
    for (int i = 1; i < 10; ++i)
        image.Tick();
    EXPECT_EQ(image.pos(), QPoint(10, 0));
    for (int i = 0; i < 100; ++i)
        image.Tick();
    // 10 ticks reach the first point and 100 more cover the 100 pixels to the second.
    EXPECT_EQ(image.pos(), QPoint(110, 0));
    image.Tick();
    // After the last point the image jumps to the first one instead of travelling back.
    EXPECT_EQ(image.pos(), QPoint(10, 0)); // back to the start
    image.Tick();
    EXPECT_EQ(image.pos(), QPoint(11, 0));
}

TEST_F(WanderImageTest, EqualPointsAreSkipped)
{
    ASSERT_TRUE(WriteTrackFile("dup.trk", {{0, 0}, {4, 0}, {4, 0}, {4, 3}}));
    TWanderImage image(&parent);
    image.SetTrackFile("dup");
    image.SetBounds(0, 0, 10, 10);
    image.SetSpeed(20);
    image.SetActive(true);
    for (int i = 0; i < 4; ++i)
        image.Tick();
    EXPECT_EQ(image.pos(), QPoint(4, 0));
    image.Tick();
    // The repeated (4, 0) costs no frame: the next tick already heads for (4, 3), and the
    // zero-length span leaves no infinite step.
    EXPECT_EQ(image.pos(), QPoint(4, 1));
    EXPECT_TRUE(std::isfinite(image.StepX()));
    EXPECT_TRUE(std::isfinite(image.StepY()));
}

TEST_F(WanderImageTest, ResumesAfterStandingStill)
{
    ASSERT_TRUE(WriteTrackFile("go.trk", {{0, 0}, {0, 10}}));
    TWanderImage image(&parent);
    image.SetTrackFile("go");
    image.SetBounds(0, 0, 10, 10);
    image.SetSpeed(20);
    image.SetActive(true);
    for (int i = 0; i < 3; ++i)
        image.Tick();
    EXPECT_EQ(image.pos(), QPoint(0, 3));
    // Speed 0 keeps the image still; the next nonzero speed continues along the same span.
    image.SetSpeed(0);
    image.Tick();
    EXPECT_EQ(image.pos(), QPoint(0, 3));
    image.SetSpeed(40); // on from where it stood, two pixels a frame
    image.Tick();
    EXPECT_EQ(image.pos(), QPoint(0, 5));
}

TEST_F(WanderImageTest, ShownTrackIsDrawnOverTheParent)
{
    ASSERT_TRUE(WriteTrackFile("show.trk", {{10, 10}, {100, 10}}));
    TWanderImage image(&parent);
    image.SetTrackFile("show");
    // The image sits far from the line at y = 10, so the checked pixel (50, 10) shows only the
    // overlay or the parent.
    image.SetBounds(200, 150, 20, 20);
    image.SetShowTrack(true);
    QImage shot(parent.size(), QImage::Format_ARGB32);
    shot.fill(Qt::white);
    parent.render(&shot);
    EXPECT_EQ(shot.pixel(50, 10), qRgb(0, 0, 0));
    image.SetShowTrack(false);
    shot.fill(Qt::white);
    parent.render(&shot);
    // (50, 100) is off the track, so equality means the line is gone.
    EXPECT_EQ(shot.pixel(50, 10), shot.pixel(50, 100)); // the parent's background
}

TEST_F(WanderImageTest, RecordingMarkShowsOnlyWhileRecording)
{
    TWanderImage image(&parent);
    image.Loading = true;
    image.SetTrackFile("mark");
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::black);
    image.SetPicture(picture);
    image.SetBounds(0, 0, 20, 20);
    image.SetState(wsSetTrack);
    // While recording, Picture() returns the picture with a white mark at its corner; leaving
    // recording gives back the black original.
    EXPECT_EQ(image.Picture().pixel(0, 0), qRgb(255, 255, 255));
    image.SetState(wsMovement);
    EXPECT_EQ(image.Picture().pixel(0, 0), qRgb(0, 0, 0));
}

// The track overlay is a child of the form, stacked under the image; whichever of the
// two goes first, nothing is deleted twice.
TEST_F(WanderImageTest, FormWithItsTrackShownIsDestroyedInAnyOrder)
{
    ASSERT_TRUE(WriteTrackFile("form.trk", {{10, 10}, {100, 10}}));
    // Each pass deletes either the image first or only the form, which then deletes its children.
    for (const bool imageFirst : {false, true}) {
        auto* form = new QWidget;
        auto* image = new TWanderImage(form);
        image->SetTrackFile("form");
        image->SetShowTrack(true);
        ASSERT_NE(form->findChild<QWidget*>("TrackOverlay"), nullptr);
        if (imageFirst)
            delete image;
        delete form;
    }
}

// Points as far apart as the file's integers go: the image travels on without an
// overflow (the sanitizer build checks it) and stays where a widget can be.
TEST_F(WanderImageTest, FarApartPointsAreTravelled)
{
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    // Each span is wider than an int can hold, and the huge positive then negative speeds push the
    // step sizes far beyond any pixel count.
    ASSERT_TRUE(WriteTrackFile("far.trk", {{kMin, kMin}, {kMax, kMax}, {kMin, 0}, {0, kMax}}));
    TWanderImage image(&parent);
    image.SetTrackFile("far");
    image.SetBounds(0, 0, 10, 10);
    image.SetSpeed(1e12);
    image.SetActive(true);
    for (int i = 0; i < 20; ++i) {
        image.Tick();
        EXPECT_TRUE(std::isfinite(image.StepX()) && std::isfinite(image.StepY()));
        EXPECT_EQ(image.size(), QSize(10, 10));
    }
    image.SetSpeed(-1e300);
    for (int i = 0; i < 5; ++i)
        image.Tick();
    EXPECT_EQ(image.size(), QSize(10, 10));
}

// While recording, every move of the image by code or by a layout records the place it
// reaches; the image's own left-button drag does not.
TEST_F(WanderImageTest, RecordingFollowsEveryMoveWhoeverMakesIt)
{
    parent.show();
    auto* image = new TWanderImage(&parent);
    image->Loading = true;
    image->SetTrackFile("moves");
    // Placing the image before recording starts is not recorded.
    image->SetBounds(5, 5, 10, 10);
    image->show();
    image->SetState(wsSetTrack);
    image->move(30, 40);
    image->setGeometry(50, 60, 12, 12); // one move and one resize: one point
    image->resize(14, 14);              // no new place
    image->SetBounds(50, 60, 14, 14);   // recorded even without moving

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 4), QPointF(3, 4), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(image, &press);
    // The press moves the image by its offset, from (50, 60) to (53, 64), and that drag position
    // is missing from the expected track.
    EXPECT_EQ(image->pos(), QPoint(53, 64));

    auto* layout = new QHBoxLayout(&parent);
    layout->setContentsMargins(7, 8, 0, 0);
    layout->addWidget(image, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->activate();
    // The layout's margins place the image at (7, 8), recorded as a move.
    EXPECT_EQ(image->pos(), QPoint(7, 8));

    image->SetState(wsMovement);
    EXPECT_EQ(ReadTrackFile("moves.trk"), QList<QPoint>({{30, 40}, {50, 60}, {50, 60}, {7, 8}}));
}

// Moves made while the image or its form is hidden are recorded one by one: Qt tells a
// hidden control of its moves only when it is shown again, once for all of them.
TEST_F(WanderImageTest, MovesWhileHiddenAreEachRecorded)
{
    // Three ways of being hidden: only the image, the whole form, or a form never shown before the
    // moves.
    enum Hidden
    {
        kImage,
        kForm,
        kNeverShown
    };
    for (const Hidden hidden : {kImage, kForm, kNeverShown}) {
        SCOPED_TRACE(int(hidden));
        QWidget form;
        form.resize(300, 200);
        auto* image = new TWanderImage(&form);
        image->Loading = true;
        // A file per case keeps one pass's recording out of the next.
        image->SetTrackFile(QStringLiteral("hidden%1").arg(int(hidden)));
        image->SetBounds(5, 5, 10, 10);
        if (hidden != kNeverShown)
            form.show();
        image->SetState(wsSetTrack);
        if (hidden == kImage)
            image->hide();
        if (hidden == kForm)
            form.hide();
        image->move(30, 40);
        image->move(QPoint(60, 70));
        // Both overloads of move and of setGeometry are used, one point each.
        image->setGeometry(90, 100, 10, 10);
        image->setGeometry(QRect(120, 130, 10, 10));
        form.show();
        image->show();
        // Shown again, the deferred move events arrive here; the expected list has no repeat, so
        // they add nothing.
        QApplication::processEvents();
        image->SetState(wsMovement);
        EXPECT_EQ(ReadTrackFile(image->TrackFile()),
                  QList<QPoint>({{30, 40}, {60, 70}, {90, 100}, {120, 130}}));
    }
}

} // namespace
} // namespace display
