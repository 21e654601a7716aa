#pragma once
// The dispatcher's edits of plant objects from the object menu: properties, setpoints,
// copying setpoints and pasting them on one object or a whole building. Each edit is
// checked first, then made in the model and written to SILAGES.DBF in one edit of the
// table (a temporary copy and a rename); when the write fails the model is put back as it
// was, so the map never shows what the table does not hold. No password and no event:
// these are the dispatcher's own settings.
//
// An edit names its object by the slot and the object captured when its panel opened; an
// object no longer in that slot is not edited.

#include "workstation/model/SetpointRules.h"

#include <QString>
#include <optional>

namespace ws {

class PlantModel;
class PlantObject;

// The outcome of an edit: empty when done, else the message for the dispatcher.
struct EditResult
{
    QString Error;
    bool Ok() const { return Error.isEmpty(); }
};

struct ObjectProperties
{
    QString Number;
    QString Culture;
    QString GrainClass;
    QString LabelText;
    int Capacity = 0;
};

// The setpoints taken by "Копировать уставки".
struct CopiedSettings
{
    int Build = 0;
    Setpoints Values;
};

Setpoints SetpointsOf(const PlantObject& object);
ObjectProperties PropertiesOf(const PlantObject& object);
CopiedSettings CopySilageSettings(const PlantObject& object);

// The object as captured when a panel opened: still in the model at its slot.
bool StillInModel(const PlantModel& model, const PlantObject* object);

// Setpoints for the object's whole group (from its topmost container down).
EditResult ApplySetpoints(PlantObject& object, const Setpoints& values, const QString& silagesPath);
// What is wrong with the properties typed for the object, empty when nothing. A culture
// equal to the object's stored one passes as it is, even when longer than a list entry.
QString CheckProperties(const PlantObject& object, const ObjectProperties& values);
// Culture and class for the object's group, number, label and capacity for the object.
// The culture is trimmed.
EditResult ApplyProperties(PlantObject& object, const ObjectProperties& values,
                           const QString& silagesPath);
// Every object of the copied building takes the copied setpoints directly, and every row
// of SILAGES.DBF with that BUILD is rewritten. `changed` counts the objects.
EditResult ApplySetpointsToBuild(PlantModel& model, const CopiedSettings& copied,
                                 const QString& silagesPath, int* changed = nullptr);

} // namespace ws
