/*
 * Walks an open report table the way its readers do and feeds every value read into Consume.
 * BrowseEveryRecord reads the header counters, then goes forward over every record reading its
 * fields, backward over them reading record numbers, seeks to the first record's time, and reads
 * the values under each bookmark. AppendOneRecord puts the table in edit mode, assigns each field
 * a fixed value by its type, posts, and reads the last record. ReadFields is shared by both and
 * reads each record twice: by the field definitions' types, then through the dataset's own fields
 * as strings.
 */
#include "fuzz/ReportBaseWalk.h"

#include "components/scada/TRBTable.h"
#include "fuzz/FuzzSupport.h"

namespace fuzz {

namespace {

void ReadFields(scada::TRBTable& table)
{
    const scada::TRBFieldDefs& defs = table.RBFieldDefs();
    for (int i = 0; i < defs.Count(); ++i) {
        // Null fields are skipped, so the typed getters are never called on them.
        if (table.FieldIsNull(i))
            continue;
        switch (defs.GetFieldType(i)) {
        case scada::rfBoolean:
            Consume(table.GetBoolValue(i) ? 1.0 : 0.0);
            break;
        case scada::rfDouble:
            Consume(table.GetFloatValue(i));
            break;
        case scada::rfString:
            Consume(table.GetStringValue(i));
            break;
        // Any type other than boolean, double or string is read as an integer and widened to
        // double.
        default:
            Consume(double(table.GetIntegerValue(i)));
        }
    }
    // Through the dataset's own fields as well, as the viewers read them.
    for (int i = 0; i < table.FieldCount(); ++i)
        Consume(table.Fields(i)->AsString());
}

} // namespace

void BrowseEveryRecord(scada::TRBTable& table)
{
    Consume(table.GetCreateTime() + table.GetLastUpdate() + table.GetMaxRecordCount() +
            table.GetPeriod() + table.GetRecordCount());
    double firstTime = 0;
    // `first` stays true only when the table has no records, which skips the seek below.
    bool first = true;
    for (table.First(); !table.Eof(); table.Next()) {
        const double time = table.GetRecordTime();
        if (first)
            firstTime = time;
        first = false;
        Consume(time + table.GetRecNo() + (table.RecordComplete() ? 1 : 0));
        ReadFields(table);
    }
    // Same records in reverse order, from the last back to the beginning.
    for (table.Last(); !table.Bof(); table.Prior())
        Consume(double(table.GetRecNo()));
    if (!first) {
        table.FindNext(firstTime);
        table.RecordSync();
    }
    for (const scada::TBookmark& mark : table.BrowseBookmarks()) {
        std::vector<QVariant> values;
        table.ReadRecordValues(mark, values);
        for (const QVariant& v : values)
            Consume(v.toString());
    }
}

void AppendOneRecord(scada::TRBTable& table)
{
    const scada::TRBFieldDefs& defs = table.RBFieldDefs();
    table.Edit();
    for (int i = 0; i < defs.Count(); ++i) {
        switch (defs.GetFieldType(i)) {
        case scada::rfBoolean:
            table.SetBoolValue(i, true);
            break;
        case scada::rfDouble:
            table.SetFloatValue(i, 21.5);
            break;
        case scada::rfString:
            table.SetStringValue(i, QStringLiteral("Проверка"));
            break;
        default:
            // Fields of any other type get the integer 7.
            table.SetIntegerValue(i, 7);
        }
    }
    table.Post();
    table.Last();
    ReadFields(table);
}

} // namespace fuzz
