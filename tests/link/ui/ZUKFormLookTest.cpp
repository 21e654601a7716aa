// The link program's main form as a user sees it: read-outs legible, nothing clipped,
// nothing overlapping, the level read-outs saying whose levels they show.
#include "TwoDeviceForm.h"
#include "components/display/LEDDisplay.h"
#include "components/display/SpinEdit.h"
#include "link/ui/LinkFormRules.h"
#include "link/ui/ZUKInterfaceForm.h"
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
