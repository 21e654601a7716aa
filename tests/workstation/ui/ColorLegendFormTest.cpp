// The legend editor over real files, and the legend strip rendered offscreen.

#include "workstation/ui/ColorLegendForm.h"
#include "components/display/SpinEdit.h"
#include "support/FileBytes.h"
#include "utils/DialogTestSupport.h"
#include "utils/gui/ColorNumber.h"
#include "workstation/ui/LegendStrip.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace ws;

namespace {

// Each test gets its own folder holding the installation legend (def) and a copy of it used as the
// legend in use (dat), the legend loaded from that copy, the copy's bytes before any edit, and an
// editor over all of these.
class LegendEditor : public ::testing::Test
{
protected:
    LegendEditor()
    {
        installed = InstallationColorLegend();
        QFile file(def());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(EncodeColorLegend(installed));
        file.close();
        // The legend in use as installed.
        EXPECT_TRUE(QFile::copy(def(), dat()));
        EXPECT_TRUE(LoadColorLegend(legend, dat(), def()));
        // Kept so a test can check that closing without a change leaves the file byte for byte as
        // it was.
        saved = testsupport::ReadFileBytes(dat());
        form = new TColorLegendForm(legend, dat(), def());
        // Counts every change notice from the form, so a test can tell that an accepted edit asked
        // for a repaint.
        form->SetLegendChanged([this] { ++repaints; });
    }
    // Tests that close the form clear this pointer, because closing deletes the form, so this
    // delete then does nothing.
    ~LegendEditor() override { delete form; }

    QString dat() const { return dir.filePath(QStringLiteral("ColorLegend.dat")); }
    QString def() const { return dir.filePath(QStringLiteral("ColorLegend.def")); }

    // Boundary n is the edit between Bands[n-1] and Bands[n], so boundary 3 sets Bands[2].Upper
    // and Bands[3].Lower.
    void typeBoundary(int boundary, const QString& text)
    {
        form->SpinEdit(boundary)->setText(text); // fires OnChange
    }

    QTemporaryDir dir;
    // Any message the form raises is answered without a user, so no test waits on a dialog.
    ScopedDialogMode mode{utils::MessageDialogMode::NonInteractive};
    TColorLegend installed;
    TColorLegend legend;
    QByteArray saved;
    TColorLegendForm* form = nullptr;
    int repaints = 0;
};

} // namespace

TEST_F(LegendEditor, ControlsShowTheLegend)
{
    // There is one boundary fewer than there are bands, so boundaries run from 1 to
    // kColorBandCount - 1.
    for (int boundary = 1; boundary < kColorBandCount; ++boundary)
        EXPECT_EQ(form->SpinEdit(boundary)->text().toInt(), legend.Bands[boundary - 1].Upper);
    for (int band = 0; band < kColorBandCount; ++band)
        EXPECT_EQ(utils::ColorToNumber(form->Shape(band)->palette().color(QPalette::Window)),
                  legend.Bands[band].Color);
    // Band 15 is stacked above band 0.
    form->adjustSize();
    EXPECT_LT(form->Shape(15)->y(), form->Shape(0)->y());
}

TEST_F(LegendEditor, BoundaryEditsTakeEffectOrAreReset)
{
    typeBoundary(3, QStringLiteral("8"));
    EXPECT_EQ(legend.Bands[2].Upper, 8);
    EXPECT_EQ(legend.Bands[3].Lower, 8);
    EXPECT_GT(repaints, 0);

    // The form refuses 10 and then 0: the legend keeps 8, and 8 is written back into the edit.
    typeBoundary(3, QStringLiteral("10"));
    EXPECT_EQ(legend.Bands[3].Lower, 8);
    EXPECT_EQ(form->SpinEdit(3)->text(), QStringLiteral("8"));
    typeBoundary(3, QStringLiteral("0"));
    EXPECT_EQ(form->SpinEdit(3)->text(), QStringLiteral("8"));
}

TEST_F(LegendEditor, ColourChoiceAndCancel)
{
    // The stub stands in for the colour dialog: a value is the chosen colour, and an empty
    // optional is a cancel that leaves the band as it was.
    std::optional<uint32_t> answer = 0x00FF00;
    form->SetColorChooser([&](uint32_t) { return answer; });
    form->ShapeMouseDown(4);
    EXPECT_EQ(legend.Bands[4].Color, 0x00FF00u);
    EXPECT_EQ(utils::ColorToNumber(form->Shape(4)->palette().color(QPalette::Window)), 0x00FF00u);

    answer.reset();
    form->ShapeMouseDown(5);
    EXPECT_EQ(legend.Bands[5].Color, installed.Bands[5].Color);
}

TEST_F(LegendEditor, RestoreUndoesAndCloseSavesOnlyAChange)
{
    typeBoundary(3, QStringLiteral("8"));
    // Restore puts back the values the form was opened with, so boundary 3 returns from 8 to 5.
    form->RestoreBtn()->click();
    EXPECT_EQ(legend.Bands[3].Lower, 5);
    EXPECT_EQ(legend.Bands[0].Lower, -30);
    EXPECT_EQ(form->SpinEdit(3)->text(), QStringLiteral("5"));
    // Nothing is left changed: the file stays as it was.
    form->FormCloseBtn()->click();
    form = nullptr; // deleted on close
    EXPECT_EQ(testsupport::ReadFileBytes(dat()), saved);

    // A change is saved at the close (band 0's -30 with it).
    form = new TColorLegendForm(legend, dat(), def());
    typeBoundary(3, QStringLiteral("8"));
    form->FormCloseBtn()->click();
    form = nullptr;
    TColorLegend expected = installed;
    expected.Bands[0].Lower = -30;
    expected.Bands[2].Upper = 8;
    expected.Bands[3].Lower = 8;
    EXPECT_EQ(testsupport::ReadFileBytes(dat()), EncodeColorLegend(expected));
}

TEST_F(LegendEditor, WithoutALegendFileTheLoadMakesItAndTheEditorSavesChanges)
{
    ASSERT_TRUE(QFile::remove(dat()));
    TColorLegend fresh;
    EXPECT_FALSE(LoadColorLegend(fresh, dat(), def())) << "the default legend, not read";
    EXPECT_EQ(testsupport::ReadFileBytes(dat()), EncodeColorLegend(fresh))
        << "made at the first start";
    // The fixture's form is built over the fixture's legend, so it is replaced by one over the
    // freshly made legend.
    delete form;
    form = new TColorLegendForm(fresh, dat(), def());
    form->SetColorChooser([](uint32_t) { return std::optional<uint32_t>(0x00FF00); });
    form->ShapeMouseDown(4);
    form->FormCloseBtn()->click();
    form = nullptr;
    // The saved file must equal the installation legend with only band 4 recoloured.
    TColorLegend expected = installed;
    expected.Bands[4].Color = 0x00FF00;
    EXPECT_EQ(testsupport::ReadFileBytes(dat()), EncodeColorLegend(expected));
}

TEST_F(LegendEditor, DefaultButtonLoadsInstallationLegend)
{
    // The def file is rewritten after the form exists, so the Default button must read the file at
    // the click and not a copy taken at construction.
    TColorLegend custom = installed;
    custom.Bands[7].Color = 0x010203;
    QFile file(def());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(EncodeColorLegend(custom));
    file.close();
    form->DefaultBtn()->click();
    EXPECT_EQ(legend.Bands[7].Color, 0x010203u);
    EXPECT_EQ(legend.Bands[0].Lower, -30);
}

TEST(LegendStrip, RowsFromTheBottom)
{
    TColorLegend legend = InstallationColorLegend();
    // 16 rows of 20 pixels plus a 3-pixel bottom margin: height is 323, and band 0 fills rows 300
    // to 319.
    const int height = 16 * 20 + 3;
    QImage image(150, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setPen(Qt::black);
        PaintLegendStrip(painter, height, legend);
    }
    // Band 0: bottom row, y = height - 3 - 20 .. height - 4.
    EXPECT_EQ(LegendSwatchRect(height, 0), QRect(0, height - 23, 32, 20));
    EXPECT_EQ(LegendSwatchRect(height, 15), QRect(0, 0, 32, 20));
    for (int band : {0, 7, 15}) {
        const QRect r = LegendSwatchRect(height, band);
        EXPECT_EQ(utils::ColorToNumber(image.pixelColor(r.center())), legend.Bands[band].Color)
            << band;
        // The corner pixels show that each swatch is outlined with the painter's black pen.
        EXPECT_EQ(image.pixelColor(r.left(), r.top()), QColor(Qt::black));
        EXPECT_EQ(image.pixelColor(r.right(), r.bottom()), QColor(Qt::black));
    }
    EXPECT_EQ(image.pixelColor(16, height - 2), QColor(Qt::white)); // the 3-pixel margin
    // Some text was drawn beside the swatch of band 0.
    bool ink = false;
    const QRect row = LegendSwatchRect(height, 0);
    // The scan starts at x = 35, past the 32-pixel swatch, so only text drawn beside it can count
    // as ink.
    for (int x = 35; x < 150 && !ink; ++x)
        for (int y = row.top(); y <= row.bottom(); ++y)
            ink = ink || image.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_TRUE(ink);
}

TEST(ColorLegendFormLife, OnDemandItFreesItselfOnClosingButRunModallyItDoesNot)
{
    // Closing saves the legend in the current folder: a folder of this test's own.
    QTemporaryDir dir;
    const QString saved = QDir::currentPath();
    // The test's own folder takes the file that closing saves.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));

    QPointer<TColorLegendForm> shown = ActivateLegendForm(nullptr, {});
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(ColorLegendForm, shown.data());
    shown->close();
    // Closing only schedules the deletion, so the deferred delete is run here before the pointers
    // are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull());
    EXPECT_EQ(ColorLegendForm, nullptr);

    // Made on the stack and run with its real modal loop, closed by the user.
    {
        TColorLegendForm form;
        // The timer closes the form once exec's loop is running, so exec returns; this form lives
        // on the stack and must not delete itself.
        QTimer::singleShot(50, &form, [&form] { form.close(); });
        form.exec();
        EXPECT_FALSE(form.isVisible());
    }
    // The earlier folder is set again, so later tests do not run in this temporary one.
    QDir::setCurrent(saved);
}
