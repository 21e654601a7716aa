// A report base (.rbf) as any file in the data folder may hold: opened, browsed record by
// record with every field read, then a record appended and read back. A file that is no
// sound report base must be refused with a database error, nothing else.

#include "components/scada/DatabaseError.h"
#include "components/scada/TRBTable.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/ReportBaseWalk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::EnsureApplication();
    const QString path =
        fuzz::WriteFile(fuzz::FreshFolder(QStringLiteral("rbf")) + QStringLiteral("/Report.rbf"),
                        fuzz::Bytes(data, size));
    scada::TRBTable table;
    table.SetFileName(path);
    try {
        table.Open();
        fuzz::BrowseEveryRecord(table);
        fuzz::AppendOneRecord(table);
        table.Close();
        table.Open();
        fuzz::BrowseEveryRecord(table);
    } catch (const scada::EDatabaseError&) {
    }
    return 0;
}
