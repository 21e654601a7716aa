/*
 * Reads an events log by opening its own TRBTable on the file and copying each record's six fields
 * in table order; ReadEventRows then drops the date and time so rows can be compared with expected
 * EventRow lists.
 */
#include "workstation/support/EventRows.h"

#include "components/scada/TRBTable.h"

namespace wstest {

std::vector<DatedEventRow> ReadDatedEventRows(const QString& fileName)
{
    scada::TRBTable t;
    t.SetFileName(fileName);
    t.Open();
    std::vector<DatedEventRow> rows;
    for (t.First(); !t.Eof(); t.Next()) {
        DatedEventRow r;
        r.date = t.FieldByName("DATE")->AsString();
        r.time = t.FieldByName("TIME")->AsString();
        r.tag = t.FieldByName("TAG")->AsString();
        r.message = t.FieldByName("MESSAGE")->AsString();
        // A null VALUE stays std::nullopt, matching expected rows written with std::nullopt.
        if (!t.FieldByName("VALUE")->IsNull())
            r.value = t.FieldByName("VALUE")->AsFloat();
        r.comment = t.FieldByName("COMMENT")->AsString();
        rows.push_back(r);
    }
    return rows;
}

std::vector<EventRow> ReadEventRows(const QString& fileName)
{
    const std::vector<DatedEventRow> dated = ReadDatedEventRows(fileName);
    // Each DatedEventRow is sliced to its EventRow part.
    return std::vector<EventRow>(dated.begin(), dated.end());
}

} // namespace wstest
