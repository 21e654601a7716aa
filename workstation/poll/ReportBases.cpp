#include "workstation/poll/ReportBases.h"

#include "components/scada/DataBus.h"
#include "components/scada/DatabaseError.h"
#include "components/scada/RBBackupName.h"
#include "components/scada/RBLeftovers.h"
#include "utils/ScopeGuard.h"
#include "workstation/model/PlantModel.h"
#include "workstation/model/PollPeriod.h"
#include "workstation/model/WorkstationSettings.h"
#include "workstation/poll/EventLog.h"
#include "workstation/poll/PlantBuses.h"

#include <QDir>
#include <QFileInfo>

namespace ws {

void CreateReportTable(scada::TRBTable& table, scada::TDataBus& bus, int capacity,
                       const PlantModel* model)
{
    table.Close();
    table.RBFieldDefs().Clear();
    DefineReportFields(table, bus, model);
    table.CreateTable(capacity, 0);
}

bool CheckReportTable(scada::TRBTable& table, scada::TDataBus& bus, bool needCultures)
{
    bool fits = true;
    try {
        table.Open();
        const scada::TRBFieldDefs& defs = table.RBFieldDefs();
        for (int i = 0; fits && i < bus.GetAnalogInpsCount(); ++i) {
            const QString name = bus.GetAnalogInput(i)->Name;
            if (NamesReportField(name) && defs.GetFieldNo(name) < 0)
                fits = false;
        }
        if (needCultures && defs.GetFieldNo(CultureFieldName(0)) < 0)
            fits = false;
    } catch (...) {
        // A file that does not open as a report base does not fit either.
        fits = false;
    }
    table.Close();
    return fits;
}

QString RebuildReportTable(scada::TRBTable& table, scada::TDataBus& bus, int capacity,
                           const PlantModel* model)
{
    table.Close();
    table.RBFieldDefs().Clear();
    DefineReportFields(table, bus, model);
    QString why;
    try {
        table.Restructure();
        return {};
    } catch (const scada::EFileWriteError&) {
        throw; // the disk refused the new file: the old one is sound and stays
    } catch (const scada::EDatabaseError& e) {
        why = e.message();
    } catch (...) {
        why = QStringLiteral("Файл \"") + table.FileName() +
              QStringLiteral("\" не является файлом базы отчёта");
    }
    // Not a report base: its rows cannot be kept. It is set aside, not overwritten.
    scada::SetAsideRBFile(table.FileName());
    table.CreateTable(capacity, 0);
    return why;
}

void ReportBases::notice(const QString& text) const
{
    if (Notice)
        Notice(text);
}

std::optional<ReportBaseRepair> ReportBases::prepareOne(scada::TRBTable& table,
                                                        scada::TDataBus& bus, int capacity,
                                                        const PlantModel* model,
                                                        const QString& createText,
                                                        const QString& checkText)
{
    int shown = -1;
    table.CreateProgress = [&](int64_t written, int64_t total) {
        const int percent = total > 0 ? int(written * 100 / total) : 100;
        if (percent > shown && Progress)
            Progress(percent);
        shown = std::max(shown, percent);
    };
    utils::ScopeGuard forget([&table] { table.CreateProgress = {}; });
    layouts_[&table] = Layout{&bus, capacity, model};
    // A rewrite of the base cut short by a kill leaves its temporary files behind.
    scada::RemoveRewriteLeftovers(table.FileName());
    // The notice goes however the preparation ends.
    utils::ScopeGuard endNotice([this] { notice(QString()); });
    if (!QFileInfo::exists(table.FileName())) {
        notice(createText);
        CreateReportTable(table, bus, capacity, model);
        return std::nullopt;
    }
    notice(checkText);
    if (CheckReportTable(table, bus, model != nullptr))
        return std::nullopt;
    const QString why = RebuildReportTable(table, bus, capacity, model);
    if (why.isEmpty())
        return std::nullopt;
    return ReportBaseRepair{true, RebuiltBaseMessage(table.FileName()),
                            ShortReason(why, table.FileName())};
}

namespace {

void CloseQuietly(scada::TRBTable& table)
{
    try {
        table.Close();
    } catch (...) {
        // The handle is released even when closing reports an error.
    }
}

// The comment of a failed repair: the database error's text without the folder.
QString FailureComment(const std::exception& e, const QString& fileName, const QString& otherwise)
{
    if (const auto* error = dynamic_cast<const scada::EDatabaseError*>(&e))
        return ShortReason(error->message(), fileName);
    return otherwise;
}

} // namespace

ReportBases::Remade ReportBases::remake(scada::TRBTable& table, const Layout& layout)
{
    if (!QFileInfo::exists(table.FileName())) {
        CreateReportTable(table, *layout.Bus, layout.Capacity, layout.Model);
        return Remade::Created;
    }
    if (CheckReportTable(table, *layout.Bus, layout.Model != nullptr))
        return Remade::Sound;
    RebuildReportTable(table, *layout.Bus, layout.Capacity, layout.Model);
    return Remade::Rebuilt;
}

ReportBases::Remade ReportBases::remakeFor(scada::TRBTable& table, Layout& layout,
                                           const PendingRemake& cause)
{
    const bool present = QFileInfo::exists(table.FileName());
    try {
        const Remade remade = remake(table, layout);
        layout.Pending.reset();
        return remade;
    } catch (...) {
        // A damaged file set aside before its new one failed is gone from the name: the
        // remake that succeeds later makes a missing file, which is still this rebuild.
        PendingRemake kept = cause;
        kept.SetAside = kept.SetAside || (present && !QFileInfo::exists(table.FileName()));
        layout.Pending = kept;
        throw;
    }
}

QString ReportBases::remadeMessage(Remade remade, const QString& fileName,
                                   const PendingRemake& cause)
{
    switch (remade) {
    case Remade::Sound:
        return ReplacedBaseMessage(fileName);
    case Remade::Created:
        return cause.SetAside ? RebuiltBaseMessage(fileName) : VanishedBaseMessage(fileName);
    case Remade::Rebuilt:
        break;
    }
    return RebuiltBaseMessage(fileName);
}

void ReportBases::RowWritten(const scada::TRBTable* table)
{
    if (const auto found = layouts_.find(table); found != layouts_.end())
        found->second.Pending.reset();
}

ReportBaseRepair ReportBases::Repair(scada::TRBTable& table, const QString& why)
{
    const QString fileName = table.FileName();
    const QString name = QFileInfo(fileName).fileName();
    ReportBaseRepair repair;
    // The reason without the folder: the log's comment holds 80 characters.
    repair.Comment = ShortReason(why, fileName);
    CloseQuietly(table);
    const auto found = layouts_.find(&table);
    if (found == layouts_.end())
        return repair;
    Layout& layout = found->second;
    // A missing file was removed (its row then fails to open it); after a remake that
    // failed, what asked for it is what happened.
    const PendingRemake cause = layout.Pending.value_or(PendingRemake{
        QFileInfo::exists(fileName) ? repair.Comment : ReplacedBaseComment(fileName)});
    try {
        const Remade remade = remakeFor(table, layout, cause);
        if (remade == Remade::Sound) {
            repair.Message =
                QStringLiteral("Строка отчёта не записана в файл \"") + name + QStringLiteral("\"");
            return repair;
        }
        repair.Message = remadeMessage(remade, fileName, cause);
        repair.Comment = cause.Why;
        repair.Rebuilt = true;
    } catch (const std::exception& e) {
        repair.Message = QStringLiteral("Файл \"") + name +
                         QStringLiteral("\" повреждён, строки отчёта в него не пишутся");
        repair.Comment = FailureComment(e, fileName, repair.Comment);
    }
    return repair;
}

ReportBaseRepair ReportBases::FollowReplacement(scada::TRBTable& table)
{
    ReportBaseRepair reopened;
    const auto found = layouts_.find(&table);
    if (found == layouts_.end() || !table.FileReplaced())
        return reopened;
    Layout& layout = found->second;
    const QString fileName = table.FileName();
    const PendingRemake cause =
        layout.Pending.value_or(PendingRemake{ReplacedBaseComment(fileName)});
    reopened.Comment = cause.Why;
    CloseQuietly(table);
    try {
        reopened.Message = remadeMessage(remakeFor(table, layout, cause), fileName, cause);
        // It was open for a viewer: the viewer goes on with the file under the name.
        table.Open();
        reopened.Rebuilt = true;
    } catch (const std::exception& e) {
        // Left closed: the next row opens the name again, and fails as any row would.
        CloseQuietly(table);
        reopened.Message = QStringLiteral("Файл \"") + QFileInfo(fileName).fileName() +
                           QStringLiteral("\" заменён, строки отчёта в него не пишутся");
        reopened.Comment = FailureComment(e, fileName, reopened.Comment);
    }
    return reopened;
}

std::vector<ReportBaseRepair> ReportBases::Prepare(const QString& dataFolder, PlantBuses& buses,
                                                   const BusSettings& settings)
{
    const QDir dir(dataFolder);
    ReportTable1.SetFileName(dir.filePath(kTmaxFileName));
    ReportTable2.SetFileName(dir.filePath(kTLmaxFileName));
    DetalReportTable.SetFileName(dir.filePath(kTDetalFileName));

    // Never more than a year of rows, whoever filled the settings.
    std::vector<ReportBaseRepair> repairs;
    const auto keep = [&repairs](std::optional<ReportBaseRepair> repair) {
        if (repair)
            repairs.push_back(*repair);
    };
    keep(prepareOne(ReportTable1, buses.DataBus2,
                    BoundedReportCapacity(settings.TmaxCapacity, settings.TmaxInterval,
                                          WorkstationSettings::kDefaultReportCapacity),
                    &buses.Model(), QStringLiteral("Создаётся файл базы отчёта по объектам"),
                    QStringLiteral("Проверка файла базы отчёта по объектам")));
    keep(prepareOne(ReportTable2, buses.DataBus3,
                    BoundedReportCapacity(settings.TlmaxCapacity, settings.TlmaxInterval,
                                          WorkstationSettings::kDefaultReportCapacity),
                    nullptr, QStringLiteral("Создаётся файл базы отчёта по уровням"),
                    QStringLiteral("Проверка файла базы отчёта по уровням")));
    if (settings.DetalReport)
        keep(prepareOne(DetalReportTable, buses.DataBus3, kDetalCapacity, nullptr,
                        QStringLiteral("Создаётся файл базы отчёта по уровням (детальный)"),
                        QStringLiteral("Проверка файла базы отчёта по уровням (детального)")));

    buses.DataBus2.SetReportTable(&ReportTable1);
    buses.DataBus3.SetReportTable(&ReportTable2);
    return repairs;
}

} // namespace ws
