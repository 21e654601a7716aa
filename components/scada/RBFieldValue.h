#pragma once
// Reading and writing one field value inside a record, by the field's type: the
// conversions between booleans, integers, floats and texts that every report-base
// value accessor uses. Setters raise EDatabaseError for a value the field cannot hold
// and then store nothing.

#include "components/scada/RBFieldDefs.h"
#include "components/scada/RBFormat.h"

#include <QString>
#include <cstdint>

namespace scada {

// One field of one record: data points at its FieldLength bytes. The name is decoded
// from the field's descriptor only for an error message: a table of a thousand fields
// would otherwise decode every name on each opening.
struct RBFieldSlot
{
    uint8_t* data;
    TRBFieldType type;
    int length;
    const TRBFieldDefs* defs;
    int index;

    QString Name() const { return defs ? defs->GetFieldName(index) : QString(); }
};

bool RBGetBool(const RBFieldSlot& f);
int RBGetInteger(const RBFieldSlot& f);
double RBGetFloat(const RBFieldSlot& f);
QString RBGetString(const RBFieldSlot& f);

void RBSetBool(const RBFieldSlot& f, bool value);
void RBSetInteger(const RBFieldSlot& f, int64_t value);
void RBSetFloat(const RBFieldSlot& f, double value);
void RBSetString(const RBFieldSlot& f, const QString& value);

// The general float text of the values: up to 15 significant digits, "1E20" style
// exponents.
QString RBFloatText(double value);

} // namespace scada
