/*
 * Runs one print of the temperature journal. The constructor sets up a high-resolution printer
 * with the settings' margins, and ChoosePrinter picks the printer. Build makes the report tables
 * of the chosen buildings in a folder and records the moment in moment_. Output then prints or
 * previews them and deletes the table files, so Build must come first. The job is passed to the
 * builder as its view, and the job's notice methods show a wait cursor and notice. Failures in
 * building or painting end in a message box rather than leaving the methods.
 */
#include "workstation/ui/ReportPrintJob.h"
#include "workstation/ui/ReportPreviewDialog.h"

#include "platform/DateTime.h"
#include "utils/ui/DialogMode.h"
#include "utils/ui/MsgDlg.h"
#include "utils/ui/Notice.h"
#include "utils/ui/SystemIcons.h"
#include "workstation/model/ReportTable.h"
#include "workstation/model/WorkstationSettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QPrintPreviewDialog>

#include <optional>

namespace ws {

namespace {

// The context's settings or, when it has none, a default-constructed set kept static so the
// returned reference stays valid.
const WorkstationSettings& SettingsOf(const ReportFormContext& context)
{
    static const WorkstationSettings defaults;
    return context.Settings ? *context.Settings : defaults;
}

// The shared print failure text followed by the exception's own message on a new line.
QString FailureText(const std::exception& e)
{
    return kPrintFailureText + QStringLiteral("\n") + QString::fromUtf8(e.what());
}

} // namespace

// The tables go to the context's temp folder, or to the current directory when that is empty.
TReportPrintJob::TReportPrintJob(const ReportFormContext& context, scada::TRBTable& objects,
                                 scada::TRBTable& levels, QWidget* owner)
    : context_(context), objects_(objects), levels_(levels), owner_(owner),
      printer_(QPrinter::HighResolution),
      folder_(context.TempFolder.isEmpty() ? QDir::currentPath() : context.TempFolder)
{
    const WorkstationSettings& s = SettingsOf(context_);
    SetupReportPage(printer_, QMarginsF(s.LeftMargin, s.TopMargin, s.RightMargin, s.BottomMargin));
}

bool TReportPrintJob::ChoosePrinter(const std::function<bool(QPrinter& printer)>& chooser)
{
    // A chooser given by the caller replaces the print dialog, and its result is returned as the
    // choice.
    if (chooser)
        return chooser(printer_);
    QPrintDialog dialog(&printer_, owner_);
    return utils::RunModalDialog(dialog, QDialog::Rejected, dialog.windowTitle()) ==
           QDialog::Accepted;
}

bool TReportPrintJob::Build(double dateTime, const std::vector<int>& builds)
{
    bool flag = false;
    // Without the poll core's flag, the builder gets a local flag that nothing else reads.
    bool& building = context_.ReportBuilding ? *context_.ReportBuilding : flag;
    try {
        ReportTableBuilder builder(*context_.Model, objects_, levels_, building, this);
        moment_ = builder.Build(dateTime, builds, folder_);
    } catch (const EReportError& e) {
        ReportFormMessage(e.Text(), utils::mtWarning);
        return false;
    } catch (const std::exception& e) {
        ReportFormMessage(FailureText(e), utils::mtError);
        return false;
    }
    return true;
}

void TReportPrintJob::ShowBuildNotice()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    notice_ = utils::ShowNotice(QStringLiteral("ОЖИДАЙТЕ !"),
                                QStringLiteral("Идёт формирование отчёта"), utils::IDI_ASTERISK);
}

void TReportPrintJob::HideBuildNotice()
{
    utils::HideNotice(qobject_cast<utils::NoticeWindow*>(notice_.data()));
    QApplication::restoreOverrideCursor();
}

// The buildings built, each warned of when its objects did not all fit.
std::vector<BuildingReport> TReportPrintJob::reports() const
{
    std::vector<BuildingReport> reports;
    // Warnings are shown while the list is made, one for each building that left objects out. For
    // example, LeftOut 3 names 3 objects left out of the report.
    for (const BuildReport& report : moment_.Builds) {
        if (report.LeftOut > 0)
            ReportFormMessage(
                QStringLiteral("В строении %1 больше %2 объектов: %3 из них не вошли в отчёт.")
                    .arg(report.Build)
                    .arg(kSilageReportCount)
                    .arg(report.LeftOut),
                utils::mtWarning);
        // Each table path is the build's QRBuild file in the job's folder, where Build wrote it.
        reports.push_back({QDir(folder_).filePath(QRBuildFileName(report.Build)), report.LevelCount,
                           titlesOf(report.Build)});
    }
    return reports;
}

PrintedReportTitles TReportPrintJob::titlesOf(int build) const
{
    PrintedReportTitles titles;
    titles.Build = build;
    // Titles come from the settings only when settings exist and build is between 1 and
    // kBuildCount. Otherwise only the build number, date, time and ambient are filled.
    if (context_.Settings && build >= 1 && build <= WorkstationSettings::kBuildCount) {
        const WorkstationSettings& s = *context_.Settings;
        titles.DeptTitle = s.DeptTitle[build - 1];
        titles.BuildTitle = s.BuildTitle[build - 1];
        titles.Chief = s.Chief[build - 1];
        titles.FirstColHeader = s.FirstColHeader[build - 1];
        titles.FactoryTitle = s.FactoryTitle;
    }
    const QDateTime t = platform::ToQDateTime(moment_.Time);
    titles.Date = t.toString(QStringLiteral("dd.MM.yyyy"));
    titles.Time = t.toString(QStringLiteral("HH:mm"));
    titles.Ambient = AmbientText(moment_.Ambient);
    return titles;
}

void TReportPrintJob::Output(int mode)
{
    // reports() runs before painting, so its warnings appear before any print or preview.
    const std::vector<BuildingReport> built = reports();
    std::optional<QString> failure;
    try {
        paint(mode, built);
    } catch (const std::exception& e) {
        failure = FailureText(e);
    }
    // The table files are removed whether painting succeeded or threw, and before the error
    // message is shown.
    for (const BuildingReport& report : built)
        QFile::remove(report.TablePath);
    if (failure)
        ReportFormMessage(*failure, utils::mtError);
}

void TReportPrintJob::paint(int mode, const std::vector<BuildingReport>& reports)
{
    // Mode 2 prints once to the chosen printer, in colour or not as the settings say.
    if (mode == 2) {
        // Every building in one document: a file output keeps them all, in order.
        PaintTemperatureReports(printer_, reports, SettingsOf(context_).ColoredPrint);
        return;
    }
    for (const BuildingReport& report : reports) {
        TReportPreviewDialog preview(&printer_, owner_);
        preview.setWindowTitle(QStringLiteral("Просмотр отчёта"));
        // Each preview paints only its own building, always in colour. The lambda holds report by
        // reference, which stays valid because the modal preview ends within the same loop step.
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                         [&](QPrinter* p) { PaintTemperatureReports(*p, {report}, true); });
        utils::RunModalDialog(preview, QDialog::Rejected, preview.windowTitle());
    }
}

} // namespace ws
