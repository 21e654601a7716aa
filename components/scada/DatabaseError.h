#pragma once
// The database error that report-base tables and the file server raise, with the
// system's Russian text and, for a local file the system refused, the system's error code.

#include <QString>
#include <stdexcept>

namespace scada {

class EDatabaseError : public std::runtime_error
{
public:
    explicit EDatabaseError(const QString& message, int systemErrorCode = 0)
        : std::runtime_error(message.toStdString()), message_(message),
          systemErrorCode_(systemErrorCode)
    {}
    QString message() const { return message_; }
    // errno of the failed call (ENOSPC for a full disk), 0 when the system gave none.
    int SystemErrorCode() const { return systemErrorCode_; }

private:
    QString message_;
    int systemErrorCode_ = 0;
};

} // namespace scada
