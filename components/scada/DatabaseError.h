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

// A write to a report base's file that the system refused (a full disk, no rights, an I/O
// error) while the base was made or rewritten: the same text, and besides it the base's
// file and the system's error code (errno; 0 when none was given), so that a caller can
// say which file and why.
class EFileWriteError : public EDatabaseError
{
public:
    EFileWriteError(const QString& message, const QString& fileName, int systemError)
        : EDatabaseError(message), fileName_(fileName), systemError_(systemError)
    {}
    QString FileName() const { return fileName_; }
    int SystemError() const { return systemError_; }

private:
    QString fileName_;
    int systemError_;
};

} // namespace scada
