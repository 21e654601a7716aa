// The link program's main form as a user sees it: read-outs legible, nothing clipped,
// nothing overlapping, the level read-outs saying whose levels they show.
#include "TwoDeviceForm.h"
#include "components/display/LEDDisplay.h"
#include "components/display/ReadoutLook.h"
#include "components/display/SpinEdit.h"
#include "link/ui/LinkFormRules.h"
#include "link/ui/SynopticForm.h"
#include "link/ui/ZUKInterfaceForm.h"
#include "support/LEDProbes.h"
#include "support/WidgetProbes.h"

#include <QCheckBox>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zuk;

namespace {

class ZUKFormLook : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form_ = linktest::MakeTwoDeviceForm(dir_);
        form_->grab(); // lays out and paints every read-out once
    }

    QTemporaryDir dir_;
    linktest::PrivateLinkPlace place_{dir_};
    std::unique_ptr<TZUKInterfaceForm> form_;
};

TEST_F(ZUKFormLook, LEDDigitsFitTheirReadoutsWithLegibleSegments)
{
    const char* names[] = {"LEDTimeDisplay1", "LEDDisplay1", "LEDDisplay2",
                           "LEDDisplay3",     "LEDDisplay4", "LEDDisplay5"};
    for (const char* name : names) {
        auto* led = form_->findChild<display::TLEDDisplay*>(QString::fromLatin1(name));
        ASSERT_NE(led, nullptr) << name;
        const int border = led->BorderWidth();
        const QRect inner = led->rect().adjusted(border, border, -border, -border);
        EXPECT_TRUE(inner.contains(led->DigitsRect())) << name;
        // A segment no thicker than a quarter of the digit's width and an eighth of its
        // height leaves the digit's openings visible.
        EXPECT_LE(led->DigitLineWidth() * 4, led->DigitWidth()) << name;
        EXPECT_LE(led->DigitLineWidth() * 8, led->DigitHeight()) << name;
    }
}

// Every read-out of the main form and of the synoptic view draws its unlit segments as
// faint as the workstation's do (a tenth of the lit colour), so that no digit reads as an
// 8 ("888,8" for a blank level, "88:" for the clock's hours).
TEST_F(ZUKFormLook, EveryReadoutsUnlitSegmentsAreAsFaintAsTheWorkstations)
{
    TSynopticForm synoptic(*form_);
    synoptic.grab();
    int readouts = 0;
    for (QWidget* screen : {static_cast<QWidget*>(form_.get()), static_cast<QWidget*>(&synoptic)}) {
        for (display::TLEDDisplay* readout : screen->findChildren<display::TLEDDisplay*>()) {
            SCOPED_TRACE(testsupport::ProbeName(readout).toStdString());
            EXPECT_EQ(readout->LEDContrast(), display::kReadoutLEDContrast);
            EXPECT_LE(testsupport::UnlitShare(*readout), 0.11);
            ++readouts;
        }
    }
    // The clock, five level read-outs and the synoptic view's own.
    EXPECT_GE(readouts, 7);
    // Drawn: the clock, and a level read-out that shows a value.
    auto* clock = form_->findChild<display::TLEDDisplay*>(QStringLiteral("LEDTimeDisplay1"));
    auto* level = form_->findChild<display::TLEDDisplay*>(QStringLiteral("LEDDisplay1"));
    ASSERT_NE(clock, nullptr);
    ASSERT_NE(level, nullptr);
    level->SetValue(23.4);
    level->SetActive(true);
    for (display::TLEDDisplay* readout : {clock, level})
        EXPECT_TRUE(testsupport::DrawsUnlitSegments(*readout))
            << readout->objectName().toStdString();
}

TEST_F(ZUKFormLook, NothingOverlapsOrLeavesTheFormInEitherMode)
{
    QCheckBox* tuningBox = nullptr;
    for (QCheckBox* box : form_->findChildren<QCheckBox*>())
        if (box->text() == QStringLiteral("Наладка"))
            tuningBox = box;
    ASSERT_NE(tuningBox, nullptr);
    tuningBox->setEnabled(true);
    for (bool tuning : {false, true}) {
        if (tuning)
            tuningBox->click(); // shows the tuning panels
        form_->grab();
        const QStringList overlaps = testsupport::OverlappingChildren(*form_);
        EXPECT_TRUE(overlaps.isEmpty()) << tuning << ": " << overlaps.join(", ").toStdString();
        const QStringList outside = testsupport::ChildrenOutside(*form_);
        EXPECT_TRUE(outside.isEmpty()) << tuning << ": " << outside.join(", ").toStdString();
        for (QLabel* label : form_->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (!label->isHidden()) {
                EXPECT_TRUE(testsupport::LabelShowsAllText(*label)) << label->text().toStdString();
            }
    }
}

TEST_F(ZUKFormLook, TheAddressSpinEditHasItsArrowsInside)
{
    auto* edit = form_->findChild<display::TSpinEdit*>(QStringLiteral("SetDeviceAddr"));
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->rect().contains(edit->Button()->geometry()));
    EXPECT_LE(edit->width() - edit->Button()->geometry().right(), 5);
}

TEST(LevelsSource, SaysWhichSuspensionTheLevelsShow)
{
    struct Case
    {
        int address, channel, number;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, -1, "Уровни подвески: опрос ещё не выполнен"},
        {3, 2, 14, "Уровни подвески №14 (ЗУК 3, канал 2)"},
        {9, 12, -1, "Канал без подвески: ЗУК 9, канал 12"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelsSourceText(c.address, c.channel, c.number), QString::fromUtf8(c.text));
}

} // namespace
