/*
 * Checks the form table and the per-form drawing traits. ObjectForms() must hold six rows, each at
 * the index equal to its Form, with captions in the listed order. DrawnFormTraits yields traits
 * for forms 1 to 5 and null for 0, negatives and numbers past the table. LeastObjectSide gives 34
 * for the two tube forms (3 and 4) and 50 for every other value, known or not.
 */
#include "workstation/model/ObjectForm.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace ws;

TEST(ObjectForm, EveryFormHasItsRowAtItsNumber)
{
    const QStringList captions{QStringLiteral("Общая"),     QStringLiteral("Прямоугольная"),
                               QStringLiteral("Круглая"),   QStringLiteral("H - труба"),
                               QStringLiteral("V - труба"), QStringLiteral("Звезда")};
    // Asserted rather than expected, so the loop below cannot index past the caption list.
    ASSERT_EQ(ObjectForms().size(), size_t(captions.size()));
    for (size_t n = 0; n < ObjectForms().size(); ++n) {
        // The row index must equal the enum value, so the table can be looked up by form number.
        EXPECT_EQ(int(ObjectForms()[n].Form), int(n));
        EXPECT_EQ(ObjectForms()[n].Caption.toString(), captions[qsizetype(n)]);
    }
}

TEST(ObjectForm, LookOfEachDrawnForm)
{
    struct Case
    {
        ObjectForm form;
        ObjectShape shape;
        int contrast;
        bool sidesSwap;
        ObjectOutline selectionFrame, plan;
    };
    using enum ObjectOutline;
    // Only the two tubes have a contrast of 5 and no plan outline, and of those only VTube swaps
    // its sides.
    const Case cases[] = {
        {ObjectForm::Rectangular, ObjectShape::RectangleCone, 0, false, Rectangle, Rectangle},
        {ObjectForm::Round, ObjectShape::Capsule, 0, false, Ellipse, Ellipse},
        {ObjectForm::HTube, ObjectShape::HorzCylinder, 5, false, Rectangle, None},
        {ObjectForm::VTube, ObjectShape::VertCylinder, 5, true, Rectangle, None},
        {ObjectForm::Star, ObjectShape::Rhombus, 0, false, Rhombus, Rhombus},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.form));
        const ObjectFormTraits* t = DrawnFormTraits(c.form);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->Form, c.form);
        EXPECT_EQ(t->Shape, c.shape);
        EXPECT_EQ(t->Contrast, c.contrast);
        EXPECT_EQ(t->SidesSwap, c.sidesSwap);
        EXPECT_EQ(t->SelectionFrame, c.selectionFrame);
        EXPECT_EQ(t->Plan, c.plan);
    }
}

TEST(ObjectForm, BuildingsFormAndUnknownNumbersAreNotDrawnForms)
{
    // 0 is the table's first row, yet it has no drawn traits, just like the out-of-range numbers.
    for (int n : {0, -1, 6, 100})
        EXPECT_EQ(DrawnFormTraits(ObjectForm(n)), nullptr) << n;
}

TEST(ObjectForm, LeastSideByTheStoredForm)
{
    // Only a tube stored on the object itself may be narrower.
    const std::pair<int, int> cases[] = {{0, 50}, {1, 50}, {2, 50}, {3, 34},
                                         {4, 34}, {5, 50}, {7, 50}, {-1, 50}};
    for (const auto& [form, least] : cases)
        EXPECT_EQ(LeastObjectSide(ObjectForm(form)), least) << form;
}
