#include "workstation/support/EventRows.h"

#include "components/scada/TRBTable.h"

namespace wstest {

std::vector<EventRow> ReadEventRows(const QString& fileName)
{
    scada::TRBTable t;
    t.SetFileName(fileName);
    t.Open();
    std::vector<EventRow> rows;
    for (t.First(); !t.Eof(); t.Next()) {
        EventRow r;
        r.tag = t.FieldByName("TAG")->AsString();
        r.message = t.FieldByName("MESSAGE")->AsString();
        if (!t.FieldByName("VALUE")->IsNull())
            r.value = t.FieldByName("VALUE")->AsFloat();
        r.comment = t.FieldByName("COMMENT")->AsString();
        rows.push_back(r);
    }
    return rows;
}

} // namespace wstest
