#pragma once
// What a report graph needs of a dataset: walking its records in order and reading the
// current record's fields. The report graphs see datasets only through this interface,
// so that the display library does not depend on the dataset classes of the SCADA
// library; an adapter there wraps a dataset.

#include <QString>

#include <vector>

namespace display {

class TGraphDataSource
{
public:
    virtual ~TGraphDataSource();

    // Whether the dataset's class, or one of the classes it derives from, has this name
    // (without namespace), e.g. "TRBTable".
    virtual bool InheritsFromName(const QString& className) const = 0;

    // Opening; IsOpen is false for a dataset that could not be opened or is gone.
    virtual bool IsOpen() const = 0;
    virtual void Open() = 0;

    // Cursor.
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool Eof() const = 0;
    virtual int RecordCount() const = 0;

    // Fields of the current record by position; FieldIndex gives -1 for no such field.
    virtual int FieldIndex(const QString& name) const = 0;
    virtual bool FieldIsNull(int field) const = 0;
    virtual QString FieldText(int field) const = 0;
    virtual double FieldFloat(int field) const = 0;
    // The value as a date-time (days since 1899-12-30). A text field's text is read as
    // "dd.mm.yyyy hh:nn:ss.mmm"; throws platform::ConvertError when it does not fit.
    virtual double FieldDateTime(int field) const = 0;

    // Every record at once, oldest first, without moving the cursor: the date-time of
    // the record (its time field is `timeField`) and the values of `fields` (a missing
    // or null value reads as noValue). False when the dataset has no such read; the
    // graph then walks the records.
    virtual bool ReadColumns(int /*timeField*/, const std::vector<int>& /*fields*/,
                             double /*noValue*/, std::vector<double>& /*times*/,
                             std::vector<std::vector<double>>& /*values*/)
    {
        return false;
    }
};

} // namespace display
