#pragma once
// Building the temporary tables of the printed temperature report from the two report
// bases at one moment: the rows of both bases at or after that moment, the ambient
// temperature, and one "QRBuild<b>.dbf" per building.

#include "workstation/model/ReportTable.h"

#include <QString>
#include <optional>
#include <stdexcept>
#include <vector>

namespace scada {
class TRBTable;
}

namespace ws {

class PlantModel;

// A report that cannot be built (an empty report base); the text is for the dispatcher.
class EReportError : public std::runtime_error
{
public:
    explicit EReportError(const QString& text) : std::runtime_error(text.toStdString()), text_(text)
    {}
    QString Text() const { return text_; }

private:
    QString text_;
};

// What the dispatcher sees while the tables are built.
class ReportBuildView
{
public:
    virtual ~ReportBuildView() = default;
    virtual void ShowBuildNotice() = 0; // "ОЖИДАЙТЕ !" and the hourglass
    virtual void HideBuildNotice() = 0; // notice removed, normal cursor
};

struct ReportMoment
{
    double Time = 0;                 // the level base's record time used
    std::optional<int> Ambient;      // rounded ambient temperature, none without one
    std::vector<BuildReport> Builds; // the buildings built, in order
};

inline const QString kEmptyReportBaseText =
    QStringLiteral("В базе отчётов нет ни одной записи: печатать нечего.");

// "+12°C", "0°C", "-5°C"; empty without a value.
QString AmbientText(const std::optional<int>& ambient);

class ReportTableBuilder
{
public:
    ReportTableBuilder(PlantModel& model, scada::TRBTable& objectTable, scada::TRBTable& levelTable,
                       bool& reportBuilding, ReportBuildView* view)
        : model_(model), objectTable_(objectTable), levelTable_(levelTable),
          reportBuilding_(reportBuilding), view_(view)
    {}

    // Builds the tables of `builds` (buildings without levels are skipped) into `folder`
    // from the records at or after `dateTime`. `reportBuilding` is set meanwhile and is
    // cleared, and the notice hidden, however the build ends. Throws EReportError for an
    // empty level base (nothing is written), platform::DbfError when a table cannot be
    // written.
    ReportMoment Build(double dateTime, const std::vector<int>& builds, const QString& folder);

private:
    PlantModel& model_;
    scada::TRBTable& objectTable_;
    scada::TRBTable& levelTable_;
    bool& reportBuilding_;
    ReportBuildView* view_;
};

} // namespace ws
