#pragma once
// A dataset held in memory for the report graph tests: rows of texts, a class name
// chain, and text fields read as dates the way a table of texts would be.

#include "components/display/data/GraphDataSource.h"
#include "utils/TimeText.h"

#include <QStringList>

#include <vector>

namespace displaytest {

class MemoryGraphSource : public display::TGraphDataSource
{
public:
    MemoryGraphSource(QStringList classNames, QStringList fields)
        : classNames_(std::move(classNames)), fields_(std::move(fields))
    {}

    // One row; an empty text is an empty (null) field.
    void AddRow(const QStringList& row) { rows_.push_back(row); }

    bool InheritsFromName(const QString& className) const override
    {
        return classNames_.contains(className);
    }
    bool IsOpen() const override { return open_; }
    void Open() override { open_ = openable; }
    void First() override { pos_ = 0; }
    void Next() override
    {
        if (pos_ < int(rows_.size()))
            ++pos_;
    }
    bool Eof() const override { return pos_ >= int(rows_.size()); }
    int RecordCount() const override { return int(rows_.size()); }
    int FieldIndex(const QString& name) const override
    {
        return name.isEmpty() ? -1 : int(fields_.indexOf(name));
    }
    bool FieldIsNull(int field) const override { return FieldText(field).isEmpty(); }
    QString FieldText(int field) const override
    {
        return Eof() || field < 0 ? QString() : rows_[pos_].value(field);
    }
    double FieldFloat(int field) const override { return FieldText(field).toDouble(); }
    double FieldDateTime(int field) const override
    {
        return utils::ParseDateTimeText(FieldText(field));
    }

    int Position() const { return pos_; }
    bool openable = true;

private:
    QStringList classNames_;
    QStringList fields_;
    std::vector<QStringList> rows_;
    int pos_ = 0;
    bool open_ = false;
};

} // namespace displaytest
