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

// A write to a report base's file that the system refused (a full disk, no rights, an I/O
// error) while the base was made or rewritten: the same text, and besides it the base's
// file and the system's error code (errno; 0 when none was given), so that a caller can
// say which file and why.
class EFileWriteError : public EDatabaseError
{
public:
    EFileWriteError(const QString& message, const QString& fileName, int systemError)
        : EDatabaseError(message, systemError), fileName_(fileName)
    {}
    QString FileName() const { return fileName_; }
    int SystemError() const { return SystemErrorCode(); }

private:
    QString fileName_;
};

} // namespace scada
