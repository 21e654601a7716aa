/*
 * Carries out each object edit as a check followed by ChangeAndWrite. ChangeAndWrite snapshots the
 * objects it is given, applies the change to the model and runs the table write. It restores every
 * snapshot when the write returns a message or throws platform::DbfError. Group edits pass the
 * object's topmost container and all its descendants, so the whole group is both changed and
 * written. The building edit passes every slotted object with the copied BUILD.
 */
#include "workstation/model/ObjectEdits.h"

#include "platform/DbfTable.h"
#include "workstation/model/PlantModel.h"
#include "workstation/model/PlantObject.h"
#include "workstation/model/PlantTables.h"

#include <QList>

#include <functional>
#include <vector>

namespace ws {

namespace {

const QString kMissingRowText = QStringLiteral("Ошибка записи в файл описания силосов.\n"
                                               "В файле не найдено описание силоса.");

// Follows Container() up until there is none; an object with no container is its own top.
PlantObject& TopOf(PlantObject& object)
{
    PlantObject* top = &object;
    while (top->Container())
        top = top->Container();
    return *top;
}

// Depth-first, parent before children, so the list starts with the top object.
void CollectGroup(PlantObject& object, QList<PlantObject*>& into)
{
    into << &object;
    for (int i = 0; i < object.GetChildCount(); ++i)
        CollectGroup(*object.GetChild(i), into);
}

// What an edit may change of an object, to put back after a failed write.
struct Snapshot
{
    PlantObject* Object;
    QString Number, Culture, GrainClass, LabelText;
    float Capacity;
    Setpoints Limits;
};

Snapshot Take(PlantObject& o)
{
    return {&o,           o.Number(),    o.Culture(), o.GrainClass(), o.LabelText(),
            o.Capacity(), SetpointsOf(o)};
}

void Restore(const Snapshot& s)
{
    PlantObject& o = *s.Object;
    // Number and label are set back only when they changed; the other fields are always
    // reassigned.
    if (o.Number() != s.Number)
        o.SetNumber(s.Number);
    if (o.LabelText() != s.LabelText)
        o.SetLabelText(s.LabelText);
    o.StoreCulture(s.Culture);
    o.StoreGrainClass(s.GrainClass);
    o.SetCapacity(s.Capacity);
    o.SetTMIN(s.Limits.TMIN);
    o.SetTMAX(s.Limits.TMAX);
    o.SetTINC(s.Limits.TINC);
    o.SetTDEC(s.Limits.TDEC);
    o.UpdateHint();
}

// Makes the change in the model, then writes the table; a failed write undoes the change
// on every object given.
EditResult ChangeAndWrite(const QList<PlantObject*>& objects, const std::function<void()>& change,
                          const std::function<QString()>& write)
{
    // Snapshots are taken before change() runs. Only the listed objects are restored, so the list
    // must cover everything the change touches.
    std::vector<Snapshot> before;
    for (PlantObject* o : objects)
        before.push_back(Take(*o));
    change();
    QString error;
    // A thrown DbfError becomes a message just like a returned one, so both failures undo the
    // change.
    try {
        error = write();
    } catch (const platform::DbfError& e) {
        error = QStringLiteral("Ошибка записи в файл описания силосов.\n") + e.message();
    }
    if (!error.isEmpty()) {
        for (const Snapshot& s : before)
            Restore(s);
    }
    return {error};
}

QString WriteGroup(const QList<PlantObject*>& group, const QString& silagesPath)
{
    QList<const PlantObject*> rows(group.begin(), group.end());
    // A false result from SaveSilages is reported as a missing description row.
    return SaveSilages(rows, silagesPath) ? QString() : kMissingRowText;
}

} // namespace

Setpoints SetpointsOf(const PlantObject& o)
{
    return {o.TMIN(), o.TMAX(), o.TINC(), o.TDEC()};
}

ObjectProperties PropertiesOf(const PlantObject& o)
{
    return {o.Number(), o.Culture(), o.GrainClass(), o.LabelText(), int(o.Capacity())};
}

CopiedSettings CopySilageSettings(const PlantObject& o)
{
    return {o.Build(), SetpointsOf(o)};
}

bool StillInModel(const PlantModel& model, const PlantObject* object)
{
    // The slot is range-checked before SilageSlots is indexed; a slot now holding a different
    // object counts as gone.
    return object && object->Slot() >= 0 && object->Slot() < kSilageSlotCount &&
           model.SilageSlots[object->Slot()] == object;
}

EditResult ApplySetpoints(PlantObject& object, const Setpoints& v, const QString& silagesPath)
{
    if (QString problem = CheckSetpoints(v); !problem.isEmpty())
        return {problem};
    QList<PlantObject*> group;
    // The limits are set for the whole group, so every member is snapshotted and written, not just
    // the object.
    CollectGroup(TopOf(object), group);
    return ChangeAndWrite(
        group, [&] { object.SetGroupLimits(v.TMIN, v.TMAX, v.TINC, v.TDEC); },
        [&] { return WriteGroup(group, silagesPath); });
}

QString CheckProperties(const PlantObject& object, const ObjectProperties& v)
{
    // Texts are compared trimmed, so "Пшеница " against a stored "Пшеница" skips CheckCultureName.
    const bool storedCulture = v.Culture.trimmed() == object.Culture().trimmed();
    // The first non-empty message wins, in this order; the number goes through the same check as
    // the label text.
    for (const QString& problem :
         {storedCulture ? QString() : CheckCultureName(v.Culture), CheckGrainClass(v.GrainClass),
          CheckLabelText(v.LabelText), CheckLabelText(v.Number)}) {
        if (!problem.isEmpty())
            return problem;
    }
    if (v.Capacity < 0)
        return QStringLiteral("Вместимость не может быть отрицательной.");
    return {};
}

EditResult ApplyProperties(PlantObject& object, const ObjectProperties& v,
                           const QString& silagesPath)
{
    if (QString problem = CheckProperties(object, v); !problem.isEmpty())
        return {problem};
    QList<PlantObject*> group;
    CollectGroup(TopOf(object), group);
    return ChangeAndWrite(
        group,
        [&] {
            object.SetNumber(v.Number);
            object.SetGroupCulture(v.Culture.trimmed());
            object.SetGroupGrainClass(v.GrainClass.trimmed());
            object.SetLabelText(v.LabelText);
            object.SetCapacity(float(v.Capacity));
        },
        [&] { return WriteGroup(group, silagesPath); });
}

EditResult ApplySetpointsToBuild(PlantModel& model, const CopiedSettings& copied,
                                 const QString& silagesPath, int* changed)
{
    if (QString problem = CheckSetpoints(copied.Values); !problem.isEmpty())
        return {problem};
    QList<PlantObject*> build;
    // Empty slots are skipped; objects are matched by building number alone, whatever group they
    // belong to.
    for (PlantObject* o : model.SilageSlots) {
        if (o && o->Build() == copied.Build)
            build << o;
    }
    const Setpoints& v = copied.Values;
    const EditResult result = ChangeAndWrite(
        build,
        [&] {
            for (PlantObject* o : build) {
                o->SetTMIN(v.TMIN);
                o->SetTMAX(v.TMAX);
                o->SetTINC(v.TINC);
                o->SetTDEC(v.TDEC);
            }
        },
        [&] {
            // This write can fail only by throwing DbfError, because it always returns an empty
            // message.
            SaveBuildSetpoints(copied.Build, v.TMIN, v.TMAX, v.TINC, v.TDEC, silagesPath);
            return QString();
        });
    // On failure the count is 0, since every change was undone.
    if (changed)
        *changed = result.Ok() ? int(build.size()) : 0;
    return result;
}

} // namespace ws
