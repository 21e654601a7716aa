// The report form's copies of both bases: "Сохранить" copies the shown pair into the
// reports folder, "Открыть" shows a saved pair instead of the live bases, "Текущий"
// the live bases again.

#include "platform/DateTime.h"
#include "utils/ui/DialogMode.h"
#include "utils/ui/MsgDlg.h"
#include "utils/ui/Notice.h"
#include "utils/ui/SystemIcons.h"
#include "workstation/model/ReportCopies.h"
#include "workstation/ui/ReportForm.h"
#include "workstation/ui/ReportTrendPair.h"

#include <QDir>
#include <QFileDialog>
#include <QPushButton>

namespace ws {

namespace {

// The filter of both file dialogs; a copy is a pair of .rbf files.
const QString kReportFileFilter = QStringLiteral("Файлы отчётов (*.rbf)");

// Strips a trailing .rbf in any letter case, so TLmax_x.RBF becomes TLmax_x; any other path passes
// unchanged. The copy tables are given these extensionless names.
QString RbfBaseName(const QString& path)
{
    return path.endsWith(QStringLiteral(".rbf"), Qt::CaseInsensitive) ? path.chopped(4) : path;
}

// Runs the dialog; the file chosen, none when it was cancelled.
std::optional<QString> ChosenFile(QFileDialog& dialog)
{
    // Anything but Accepted, or an accept with no file selected, counts as cancelled.
    if (utils::RunModalDialog(dialog, QDialog::Rejected, dialog.windowTitle()) !=
            QDialog::Accepted ||
        dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

} // namespace

void TReportForm::SaveReportBtnClick()
{
    // One moment serves both the proposed name and the saved pair, so the names written match the
    // name proposed.
    const double t = platform::Now();
    const QString folder = QDir(context_.DataDirectory).filePath(kReportsFolderName);
    // The reports folder is created if it is missing, so the dialog can open in it.
    QDir().mkpath(folder);
    const ReportCopyPair proposed = MakeReportCopyNames(folder, t);
    QFileDialog dialog(this, QStringLiteral("Сохранить отчёт"), folder, kReportFileFilter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.selectFile(QFileInfo(proposed.TmaxPath()).fileName());
    // Only the folder of the chosen file is used. The names are made again from t, so renaming the
    // file in the dialog does not change the copy's names.
    if (const std::optional<QString> file = ChosenFile(dialog))
        SaveReportCopy(QFileInfo(*file).path(), t);
}

bool TReportForm::SaveReportCopy(const QString& folder, double dateTime)
{
    // With nothing shown there is nothing to copy: the method returns false without a message.
    if (!shownObjects_ || !shownLevels_)
        return false;
    const ReportCopyPair names = MakeReportCopyNames(folder, dateTime);
    utils::NoticeWindow* notice =
        utils::ShowNotice(QStringLiteral("ОЖИДАЙТЕ !"),
                          QStringLiteral("Идёт сохранение отчёта ..."), utils::IDI_ASTERISK);
    const QString error =
        CopyReportPair(shownObjects_->FileName(), shownLevels_->FileName(), names);
    // The notice is hidden before any message, on failure as on success.
    utils::HideNotice(notice);
    if (!error.isEmpty()) {
        ReportFormMessage(error, utils::mtError);
        return false;
    }
    ReportFormMessage(QStringLiteral("Созданы файлы отчётов:\n") + names.TmaxPath() +
                          QStringLiteral(";\n") + names.TLmaxPath(),
                      utils::mtInformation);
    return true;
}

void TReportForm::OpenReportBtnClick()
{
    const QString folder = QDir(context_.DataDirectory).filePath(kReportsFolderName);
    QFileDialog dialog(this, QStringLiteral("Открыть копию"), folder, kReportFileFilter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (const std::optional<QString> file = ChosenFile(dialog))
        OpenReportCopy(*file);
}

bool TReportForm::OpenReportCopy(const QString& path)
{
    // A name that does not fit the copy pattern is refused before any file is checked.
    const std::optional<ReportCopyPair> pair = ParseReportCopyName(path);
    if (!pair) {
        ReportFormMessage(
            QStringLiteral("Файл %1 не является копией отчёта.\nКопия отчёта - это пара файлов "
                           "Tmax_XXXXXXXX_дд-мм-гг_чч-мм.rbf и TLmax_XXXXXXXX_дд-мм-гг_чч-мм.rbf.")
                .arg(QFileInfo(path).fileName()),
            utils::mtWarning);
        return false;
    }
    // Both files of the pair must exist before the live tables are replaced, so a missing file
    // leaves the form as it was.
    for (const QString& file : {pair->TmaxPath(), pair->TLmaxPath()}) {
        if (!QFileInfo(file).isFile()) {
            ReportFormMessage(QStringLiteral("Нет файла копии отчёта:\n") + file, utils::mtWarning);
            return false;
        }
    }
    // The trends are stopped and the copy tables closed before their file names change. After that
    // the copy tables become the shown pair.
    trends_->SetActive(false);
    copyTable1_.Close();
    copyTable2_.Close();
    copyTable1_.SetFileName(RbfBaseName(pair->TmaxPath()));
    copyTable2_.SetFileName(RbfBaseName(pair->TLmaxPath()));
    setTables(&copyTable1_, &copyTable2_);
    // A copy cannot be saved again; Текущий becomes the way back to the live bases.
    saveBtn_->setEnabled(false);
    actualBtn_->setEnabled(true);
    setWindowTitle(kReportFormCaption + QStringLiteral(" (копия отчёта от ") + pair->TimeText() +
                   QStringLiteral(")"));
    RefreshSilageTrend();
    RefreshLevelTrend();
    return true;
}

void TReportForm::ActualReportBtnClick()
{
    setWindowTitle(kReportFormCaption + QStringLiteral(" (текущий отчёт)"));
    // The live tables are put back as the shown pair before the copy tables are closed.
    setTables(context_.ObjectTable, context_.LevelTable);
    copyTable1_.Close();
    copyTable2_.Close();
    RefreshSilageTrend();
    RefreshLevelTrend();
    saveBtn_->setEnabled(true);
    actualBtn_->setEnabled(false);
}

} // namespace ws
