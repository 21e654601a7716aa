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

std::vector<EventRow> ReadEventRows(const QString& fileName);

inline void PrintTo(const EventRow& r, std::ostream* os)
{
    *os << r.tag.toStdString() << " | " << r.message.toStdString() << " | "
        << (r.value ? std::to_string(*r.value) : "null") << " | " << r.comment.toStdString();
}

} // namespace wstest
