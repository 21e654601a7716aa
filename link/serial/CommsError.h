#pragma once
// The error the serial port component raises when it cannot open its port, with the
// system's text and, apart, the details (device path, system message).

#include <QString>
#include <stdexcept>

namespace zuk {

class ECommsError : public std::runtime_error
{
public:
    explicit ECommsError(const QString& message, const QString& detail = QString())
        : std::runtime_error(
              (detail.isEmpty() ? message : message + QStringLiteral(": ") + detail).toStdString()),
          message_(message), detail_(detail)
    {}
    // The text the user sees, e.g. "Ошибка открытия порта".
    QString message() const { return message_; }
    // Which device and why, for the log and for a second line of the dialog.
    QString detail() const { return detail_; }

private:
    QString message_;
    QString detail_;
};

} // namespace zuk
