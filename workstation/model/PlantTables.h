#pragma once
// The plant description tables: SILAGES.DBF (one row per storage object) and
// LAVALIER.DBF (one row per suspension), read into the plant model at start-up and
// written back field by field when the dispatcher changes an object or a suspension.
//
// Rows the model cannot hold are skipped: an object ID outside 0..1023 or seen before
// (the first row is kept), a suspension row whose number lies outside 0..1023, whose
// object or suspension does not exist, or which repeats an earlier row's ID. Level
// counts are taken within 0..20, and sensor inputs are handed out up to 9 999.
//
// A write-back edits a copy of the table beside it and puts the copy in place with one
// rename, so the table is never left half-written; the copy's production-index flag is
// cleared, so the plant editor rebuilds its index instead of trusting one made before.

#include "utils/DbfWriter.h"
#include "workstation/model/PlantModel.h"
#include "workstation/model/SilageDeclare.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <functional>

namespace platform {
class DbfError;
}

namespace ws {

class PlantObject;

// Makes the object of one row; the program makes a TSilage on the map. The default
// makes a windowless object kept by the model.
// The field lists of the two plant tables as the plant editor lays them out (used to write
// new tables: the demo plant and test fixtures).
utils::DbfFieldList SilagesTableFields();
utils::DbfFieldList LavalierTableFields(bool withLevelOffset = true);

using ObjectMaker = std::function<PlantObject*(PlantModel& model, const TSilageDeclare&)>;
PlantObject* MakePlainObject(PlantModel& model, const TSilageDeclare& declare);

// Builds the objects from SILAGES.DBF in the order of their ID. The map's scroll
// position is taken off each centre. Returns the objects made, in that order. Throws
// platform::DbfError for a table that cannot be read or lacks a field.
QList<PlantObject*> LoadSilages(PlantModel& model, const QString& silagesPath,
                                QPoint mapScroll = {}, const ObjectMaker& make = MakePlainObject);

// Fills the suspension records from LAVALIER.DBF in table order and numbers the sensor
// inputs 1, 2, 3, ... Throws platform::DbfError as LoadSilages does. Both refuse a table
// cut short inside its records.
void LoadTSBs(PlantModel& model, const QString& lavalierPath);

// The objects in the order they are stacked on the map: those drawn with their
// building's default outline (ObjectForm::Building) first, then the others, each by slot.
QList<PlantObject*> MapStackingOrder(const PlantModel& model);

// Writes the object's editable fields (group, culture, class, label, capacity, limits)
// to its row. A missing row is reported to the user and nothing is written; returns
// whether the row was written.
bool SaveSilage(const PlantObject& object, const QString& silagesPath);

// Writes the editable fields of several objects in one edit of the table. When a row is
// missing nothing is written and the result is false (no message). Throws
// platform::DbfError when the table cannot be read or written; it is then unchanged.
bool SaveSilages(const QList<const PlantObject*>& objects, const QString& silagesPath);

// Writes TMIN, TMAX, TDEC and TINC to every row whose BUILD is `build`, in one edit of the
// table; returns the number of rows. Throws platform::DbfError as SaveSilages does.
int SaveBuildSetpoints(int build, int tmin, int tmax, double tinc, double tdec,
                       const QString& silagesPath);

// Writes a suspension's number and sensor settings to its row; as SaveSilage.
bool SaveTSB(const TTSBRecord& record, const QString& lavalierPath);

// The start-up's message for a plant table that cannot be read: which table, where, what
// is wrong with it, and that the program ends.
QString PlantTableErrorText(const platform::DbfError& error);

} // namespace ws
