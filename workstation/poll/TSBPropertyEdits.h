#pragma once
// Changes the dispatcher makes to a suspension and its sensors from the object map's
// property panels: a new suspension number (with an optional swap when the number is
// taken), the suspension switched on or off, a sensor switched on or off and its
// temperature correction. Each change is written to LAVALIER.DBF first; only when the
// table has taken it do the plant model and the buses follow, so a failed write leaves
// the table, the model and the buses as they were.
//
// The panels hold a reference to the suspension they opened with (object slot and index
// in the object), never a pointer: a change is applied to that suspension or, when it no
// longer exists, to nothing.

#include "workstation/model/PlantModel.h"

#include <QString>

namespace ws {

class PlantBuses;

// What the edits ask or tell the dispatcher; the form shows message dialogs.
class TSBEditDialogs
{
public:
    virtual ~TSBEditDialogs() = default;
    // The number is taken: true to swap the two suspensions' numbers.
    virtual bool ConfirmSwap(const QString& question) = 0;
    virtual void Inform(const QString& text) = 0;
    virtual void Error(const QString& text) = 0;
};

struct TSBRef
{
    int Slot = -1;
    int Index = -1;
    bool operator==(const TSBRef&) const = default;
};
TSBRef RefOf(const TTSBRecord& record);
// The suspension a reference names; nullptr when it no longer exists.
TTSBRecord* FindTSB(const PlantModel& model, TSBRef ref);

constexpr int kMaxTSBNumber = kTSBSlotCount - 1;
constexpr double kMaxSensorCorrection = 50.0; // degrees either way
// Decimals of the LAVALIER.DBF columns the panels write: NO holds whole numbers, MT1..MT20
// two decimals. A typed value with more is refused, so the table holds what was shown.
constexpr int kTSBNumberDecimals = 0;
constexpr int kCorrectionDecimals = 2;

enum class EditOutcome
{
    Applied,
    Refused, // a bad value, nothing written
    Failed   // the suspension is gone or the table could not be written
};

// The suspension panel's OK: a new number (taken only within 0..1023; a taken number
// only with the swap) and, when onlineChanged, every sensor switched to `online`.
// Written to the table, then to the model and the buses (may be nullptr).
EditOutcome ApplyTSBProperties(PlantModel& model, PlantBuses* buses, TSBRef ref, int number,
                               bool onlineChanged, bool online, const QString& lavalierPath,
                               TSBEditDialogs& dialogs);

// The sensor panel's OK: the sensor switched on or off and, when on, its correction
// (within -50..50, stored with the column's two decimals).
EditOutcome ApplySensorProperties(PlantModel& model, PlantBuses* buses, TSBRef ref, int sensor,
                                  bool enabled, double correction, const QString& lavalierPath,
                                  TSBEditDialogs& dialogs);

// Texts.
QString SwapQuestionText(int number, const QString& objectNumber);
QString SwapDoneText(const QString& objectNumber, int oldNumber);
QString TSBGoneText();
QString NumberRangeText();
QString CorrectionRangeText();

} // namespace ws
