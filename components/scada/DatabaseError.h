#pragma once
// The database error that report-base tables and the file server raise, with the
// system's Russian text.

#include <QString>
#include <stdexcept>

namespace scada {

class EDatabaseError : public std::runtime_error
{
public:
    explicit EDatabaseError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message)
    {}
    QString message() const { return message_; }

private:
    QString message_;
};

} // namespace scada
