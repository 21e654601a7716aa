#include "workstation/model/ObjectForm.h"

#include <array>

namespace ws {

namespace {

using enum ObjectOutline;

constexpr std::array<ObjectFormTraits, 6> kForms{{
    // form, caption, least side, shape, contrast, sides swap, selection frame, plan
    {ObjectForm::Building, u"Общая", kLeastObjectSide, ObjectShape::RectangleCone, 0, false,
     Rectangle, None},
    {ObjectForm::Rectangular, u"Прямоугольная", kLeastObjectSide, ObjectShape::RectangleCone, 0,
     false, Rectangle, Rectangle},
    {ObjectForm::Round, u"Круглая", kLeastObjectSide, ObjectShape::Capsule, 0, false, Ellipse,
     Ellipse},
    // Cylinders are drawn with more contrast; they have no plan outline.
    {ObjectForm::HTube, u"H - труба", kLeastTubeSide, ObjectShape::HorzCylinder, 5, false,
     Rectangle, None},
    {ObjectForm::VTube, u"V - труба", kLeastTubeSide, ObjectShape::VertCylinder, 5, true, Rectangle,
     None},
    {ObjectForm::Star, u"Звезда", kLeastObjectSide, ObjectShape::Rhombus, 0, false, Rhombus,
     Rhombus},
}};

// The row of a form is at its number.
constexpr bool RowsInOrder()
{
    for (size_t i = 0; i < kForms.size(); ++i) {
        if (int(kForms[i].Form) != int(i))
            return false;
    }
    return true;
}
static_assert(RowsInOrder());

const ObjectFormTraits* RowOf(ObjectForm form)
{
    const int n = int(form);
    return n >= 0 && n < int(kForms.size()) ? &kForms[size_t(n)] : nullptr;
}

} // namespace

std::span<const ObjectFormTraits> ObjectForms()
{
    return kForms;
}

const ObjectFormTraits* DrawnFormTraits(ObjectForm form)
{
    return form == ObjectForm::Building ? nullptr : RowOf(form);
}

int LeastObjectSide(ObjectForm stored)
{
    const ObjectFormTraits* row = RowOf(stored);
    return row ? row->LeastSide : kLeastObjectSide;
}

} // namespace ws
