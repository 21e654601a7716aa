#pragma once
// The rows of an events log as a second table reads them back from the file.

#include <QString>
#include <optional>
#include <ostream>
#include <vector>

namespace wstest {

struct EventRow
{
    QString tag, message;
    std::optional<double> value;
    QString comment;
    bool operator==(const EventRow&) const = default;
};

// A row with the date and time texts it was stored with.
struct DatedEventRow : EventRow
{
    QString date, time;
};

// Every row of the file, oldest first, through a second table.
std::vector<EventRow> ReadEventRows(const QString& fileName);
std::vector<DatedEventRow> ReadDatedEventRows(const QString& fileName);

inline void PrintTo(const EventRow& r, std::ostream* os)
{
    *os << r.tag.toStdString() << " | " << r.message.toStdString() << " | "
        << (r.value ? std::to_string(*r.value) : "null") << " | " << r.comment.toStdString();
}

} // namespace wstest
