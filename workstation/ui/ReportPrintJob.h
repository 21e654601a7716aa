#pragma once
// One run of the temperature journal: the report tables of the chosen buildings built
// from the shown bases at a moment, then printed in one document or previewed a building
// at a time; the tables are removed after. Failures end the run with a message.

#include "workstation/poll/ReportBuild.h"
#include "workstation/ui/ReportFormContext.h"
#include "workstation/ui/TemperatureReportPrint.h"

#include <QPointer>
#include <QPrinter>
#include <functional>
#include <vector>

class QWidget;

namespace ws {

class TReportPrintJob : private ReportBuildView
{
public:
    // The dialogs of the run belong to `owner`'s window. The page takes the margins of
    // the settings.
    TReportPrintJob(const ReportFormContext& context, scada::TRBTable& objects,
                    scada::TRBTable& levels, QWidget* owner);

    // The printer of "Печать": `chooser`'s, or the print dialog's; false: cancelled.
    bool ChoosePrinter(const std::function<bool(QPrinter& printer)>& chooser);
    // Builds the tables at `dateTime` (the records at or after it); false after the
    // message when they cannot be built.
    bool Build(double dateTime, const std::vector<int>& builds);
    const ReportMoment& Moment() const { return moment_; }
    // Mode 2 prints every building built; else each is shown in a preview.
    void Output(int mode);

private:
    void ShowBuildNotice() override;
    void HideBuildNotice() override;
    std::vector<BuildingReport> reports() const;
    PrintedReportTitles titlesOf(int build) const;
    void paint(int mode, const std::vector<BuildingReport>& reports);

    const ReportFormContext& context_;
    scada::TRBTable& objects_;
    scada::TRBTable& levels_;
    QWidget* owner_;
    QPrinter printer_;
    QString folder_;
    ReportMoment moment_;
    QPointer<QWidget> notice_;
};

} // namespace ws
