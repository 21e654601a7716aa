#pragma once
// Class tests by name, so that a component can recognise classes of other libraries
// (report tables, data-bound controls, windowless controls) without depending on them.

#include <QString>

class QObject;

namespace utils {

// Whether the object's class, or one of the classes it derives from, has the name
// `className` (case-sensitive). Names are the classes' own names without their namespace:
// our ports of the original component classes keep their T-prefixed names
// (display::TLEDDisplay is "TLEDDisplay"), so the original tests keep working as long as
// the class that plays a part has that name. The root of every chain, QObject, also
// answers to "TObject", which every object therefore inherits from. The fully qualified
// name ("display::TLEDDisplay") is accepted too. A null object inherits from nothing.
bool InheritsFromName(const QObject* object, const QString& className);

} // namespace utils
