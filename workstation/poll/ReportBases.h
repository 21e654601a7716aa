#pragma once
// The report bases of the workstation: Tmax.rbf (object maxima, DataBus2), TLmax.rbf
// (level maxima, DataBus3) and, with DetalReport, TDetal.rbf (level maxima every 90 s).
// Their field list (ReportFields.h) follows the bus's named inputs, so a plant change is
// met at start by restructuring the file, its rows kept by field name.

#include "components/scada/TRBTable.h"
#include "workstation/poll/ReportFields.h"

#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace scada {
class TDataBus;
}

namespace ws {

class PlantModel;
class PlantBuses;
struct BusSettings;

inline const QString kTmaxFileName = QStringLiteral("Tmax.rbf");
inline const QString kTLmaxFileName = QStringLiteral("TLmax.rbf");
inline const QString kTDetalFileName = QStringLiteral("TDetal.rbf");
constexpr int kDetalCapacity = 29760; // 31 days of one row per 90 s

// Defines the fields and creates the file with `capacity` rows, period 0.
void CreateReportTable(scada::TRBTable& table, scada::TDataBus& bus, int capacity,
                       const PlantModel* model = nullptr);
// True when the file opens as a report base with a field for every named input (and,
// with `needCultures`, the field C000). The table is left closed.
bool CheckReportTable(scada::TRBTable& table, scada::TDataBus& bus, bool needCultures);
// Defines the fields anew and restructures the file, keeping its rows by field name (a
// file that already has those fields is left as it is). A file that is no report base at
// all is set aside as "<name>.~rb" (numbered beside earlier copies) and made anew: the
// answer is then why it was set aside, else empty. A write the system refuses (a full
// disk) raises scada::EFileWriteError and sets nothing aside.
QString RebuildReportTable(scada::TRBTable& table, scada::TDataBus& bus, int capacity,
                           const PlantModel* model = nullptr);

// What became of a base whose row could not be written, for the events log.
struct ReportBaseRepair
{
    bool Rebuilt = false; // the base is fit for rows again
    QString Message;      // names the file and what was done
    QString Comment;      // why the row failed
};

// The three tables; the poll core writes their rows (PollCore.h).
class ReportBases
{
public:
    scada::TRBTable ReportTable1;     // Tmax.rbf
    scada::TRBTable ReportTable2;     // TLmax.rbf
    scada::TRBTable DetalReportTable; // TDetal.rbf

    // Shown while a base is made or checked (the program shows a notice window); empty
    // text: the notice ends.
    std::function<void(const QString& text)> Notice;
    // While a base is created (a large one takes seconds): the share written so far, in
    // per cent, each time it grows, ending with 100.
    std::function<void(int percent)> Progress;

    // Names the files in `dataFolder`, creates each missing base and rebuilds each that
    // no longer fits its bus, then links DataBus2 to ReportTable1 and DataBus3 to
    // ReportTable2. TDetal.rbf only with settings.DetalReport. Answers, for the events
    // log, each base found damaged and made anew (as Repair words it). A base that cannot
    // be written (a full disk) raises scada::EFileWriteError naming it.
    std::vector<ReportBaseRepair> Prepare(const QString& dataFolder, PlantBuses& buses,
                                          const BusSettings& settings);

    // A row could not be written to `table` (one of the three, prepared) while the
    // program runs, for the reason `why`. A base damaged meanwhile (it no longer opens as
    // a report base of its bus) is rebuilt as at start: restructured when its rows can be
    // read, else set aside and made anew. A sound base is left as it is (the row is
    // lost). The comment of a remade base says why: the damage, or "Файл удалён" for a
    // missing one; after remakes the disk refused, what asked for the first of them.
    // Never raises: polling goes on whatever the file does.
    ReportBaseRepair Repair(scada::TRBTable& table, const QString& why);
    // Before a row may go to `table` (one of the three, prepared, open for a viewer): when
    // its name no longer reaches the file it has open (another file was moved onto the
    // name, or the name removed), rows would go into a file nobody reads. The table is
    // opened anew on what the name holds: a sound base as it is, a damaged one rebuilt as
    // at start, none made anew. The message says which; empty when the file is the one
    // open. Never raises.
    ReportBaseRepair FollowReplacement(scada::TRBTable& table);
    // A row went into `table`: a remake still owed to it (see Repair) is over.
    void RowWritten(const scada::TRBTable* table);

private:
    // Why the file under a table's name is being made fit: kept while attempts fail (a
    // full disk), so that the one that succeeds later tells what happened to the file, not
    // that the next row found it missing or closed.
    struct PendingRemake
    {
        QString Why;
        bool SetAside = false; // the damaged file was set aside, its new one not yet made
    };
    // What a table was prepared with, to make it again the same way.
    struct Layout
    {
        scada::TDataBus* Bus = nullptr;
        int Capacity = 0;
        const PlantModel* Model = nullptr;
        std::optional<PendingRemake> Pending;
    };

    // A base set aside as damaged and made anew: what the events log is told.
    std::optional<ReportBaseRepair> prepareOne(scada::TRBTable& table, scada::TDataBus& bus,
                                               int capacity, const PlantModel* model,
                                               const QString& createText, const QString& checkText);
    void notice(const QString& text) const;
    // What the name held when a base was made fit for rows again.
    enum class Remade
    {
        Sound,   // a base that fits, left as it is
        Created, // nothing: made anew
        Rebuilt  // a base that does not fit: rebuilt as at start
    };
    // Makes the file under the table's name fit for rows as at start and leaves the table
    // closed; raises when it cannot.
    Remade remake(scada::TRBTable& table, const Layout& layout);
    // The same for a remake first asked for by `cause`: what the name held then decides
    // the event until a remake succeeds. The answer's message names what was done.
    Remade remakeFor(scada::TRBTable& table, Layout& layout, const PendingRemake& cause);
    // The event of a remake that succeeded.
    static QString remadeMessage(Remade remade, const QString& fileName,
                                 const PendingRemake& cause);

    std::map<const scada::TRBTable*, Layout> layouts_;
};

} // namespace ws
