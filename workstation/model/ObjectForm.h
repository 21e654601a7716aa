#pragma once
// The outline form of a plant object (the FORM column of SILAGES.DBF) and, in one table,
// what each form means for the object's look: its 3-D shape and shading, its least size
// on the map, whether its length runs down the map, and the outlines drawn around it. A
// new form is one row of the table (ObjectForm.cpp); a new kind of outline is one more
// case where the outlines are painted (the selection frame in Silage.cpp, the plan in
// ObjectMapPainting.cpp).

#include <QStringView>
#include <span>

namespace ws {

// The number stored for the object. A table may hold any other number: such an object
// keeps the shape and size it has.
enum class ObjectForm : int
{
    Building = 0, // the default form of the object's building ([FactoryMap] SilagesForm<n>)
    Rectangular = 1,
    Round = 2,
    HTube = 3, // a tube lying across the map
    VTube = 4, // a tube standing: its length runs down the map
    Star = 5,
};

// The 3-D shapes the forms are drawn as (the map maps them onto the shape widget's).
enum class ObjectShape
{
    RectangleCone,
    Capsule,
    HorzCylinder,
    VertCylinder,
    Rhombus,
};

// An outline drawn around an object's box: the selection frame on the plant map, the
// plan on the object map.
enum class ObjectOutline
{
    None,
    Rectangle,
    Ellipse,
    Rhombus,
};

// The least side of an object on the map, in pixels, by the form stored on the object: a
// tube may be narrower than the other forms. A form taken from the building counts as no
// tube, whatever the building's form is.
constexpr int kLeastObjectSide = 50;
constexpr int kLeastTubeSide = 34;

struct ObjectFormTraits
{
    ObjectForm Form;
    QStringView Caption; // in the list of the properties panel
    int LeastSide;       // when the form is stored on the object itself
    // The look; for ObjectForm::Building the building's form gives it instead.
    ObjectShape Shape;
    int Contrast;   // of the shape's shading
    bool SidesSwap; // the box is width by length, not length by width
    ObjectOutline SelectionFrame;
    ObjectOutline Plan;
};

// Every form in the order of its number, ObjectForm::Building first (the panel's list).
std::span<const ObjectFormTraits> ObjectForms();
// The traits of a form an object is drawn in (Rectangular .. Star); nullptr for
// ObjectForm::Building and for a number no form has.
const ObjectFormTraits* DrawnFormTraits(ObjectForm form);
// The least side of an object whose stored form is `stored`.
int LeastObjectSide(ObjectForm stored);

} // namespace ws
