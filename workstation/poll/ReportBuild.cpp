/*
 * Builds the printed report's per-building tables from the level base and the object-maxima base,
 * both positioned at one moment. Build raises the building flag and the notice through a scope
 * object, then positions both bases and reads the record time and the rounded ambient temperature.
 * For each requested building it fills a shared row set, loads temperatures and, when the object
 * base has records, cultures, and writes the table. The scope's destructor clears the flag and
 * hides the notice, also when EReportError or a write error leaves Build.
 */
#include "workstation/poll/ReportBuild.h"

#include "components/scada/TRBTable.h"
#include "utils/Numeric.h"
#include "workstation/model/ParamNames.h"
#include "workstation/model/PlantModel.h"
#include "workstation/model/PlantObject.h"

namespace ws {

namespace {

// Sets the flag and shows the notice for its lifetime; whatever ends the build, the data
// buses get their report rows back and the dispatcher the normal cursor.
class BuildingScope
{
public:
    BuildingScope(bool& flag, ReportBuildView* view) : flag_(flag), view_(view)
    {
        flag_ = true;
        if (view_)
            view_->ShowBuildNotice();
    }
    ~BuildingScope()
    {
        flag_ = false;
        if (view_)
            view_->HideBuildNotice();
    }
    BuildingScope(const BuildingScope&) = delete;
    BuildingScope& operator=(const BuildingScope&) = delete;

private:
    bool& flag_;
    ReportBuildView* view_;
};

// Opens the table only when it is not yet active and syncs its record, then moves to the first
// record at or after dateTime; both bases go through this before any read.
void OpenAt(scada::TRBTable& table, double dateTime)
{
    if (!table.Active())
        table.Open();
    table.RecordSync();
    table.FindNext(dateTime);
}

} // namespace

QString AmbientText(const std::optional<int>& ambient)
{
    if (!ambient)
        return {};
    // Only values of 1 and above get a sign: 12 gives "+12°C", 0 gives "0°C", -5 gives "-5°C".
    return (*ambient >= 1 ? QStringLiteral("+") : QString()) + QString::number(*ambient) +
           QStringLiteral("°C");
}

ReportMoment ReportTableBuilder::Build(double dateTime, const std::vector<int>& builds,
                                       const QString& folder)
{
    BuildingScope scope(reportBuilding_, view_);
    OpenAt(levelTable_, dateTime);
    // Checked after positioning and before anything is written, so an empty level base throws with
    // no table made.
    if (levelTable_.IsEmpty())
        throw EReportError(kEmptyReportBaseText);
    OpenAt(objectTable_, dateTime);

    ReportMoment moment;
    moment.Time = levelTable_.GetRecordTime();
    // A negative AmbientSlot means no ambient value is read; a missing or null field also leaves
    // Ambient empty.
    if (model_.AmbientSlot >= 0) {
        const scada::TField* field = levelTable_.FindField(LevelParamName(model_.AmbientSlot, 0));
        if (field && !field->IsNull())
            moment.Ambient = utils::RoundToInt(field->AsFloat());
    }

    auto rows = std::make_unique<SilageReports>();
    // Maps an object slot to its report row, or -1 when the slot holds no object.
    const ReportRowOfSlot rowOf = [this](int slot) {
        const PlantObject* object = model_.ObjectAt(slot);
        return object ? object->ReportRow() : -1;
    };
    for (int build : builds) {
        BuildReport report = FillSilageReports(model_, build, *rows);
        // A building with no levels gets no table and is left out of moment.Builds.
        if (report.LevelCount == 0)
            continue;
        LoadReportTemperatures(levelTable_, *rows, rowOf);
        // An empty object base only drops the cultures; temperatures are still loaded and the
        // table is still written.
        if (!objectTable_.IsEmpty())
            LoadReportCultures(objectTable_, *rows, rowOf);
        WriteReportTable(folder, report, *rows);
        moment.Builds.push_back(report);
    }
    return moment;
}

} // namespace ws
