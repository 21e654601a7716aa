/*
 * Turns an errno value into a short Russian phrase: fixed texts for the usual disk, rights and
 * missing-file causes, and for any other code its number with the system's own text.
 */
#include "platform/SystemErrorText.h"

#include <cerrno>
#include <cstring>

namespace platform {

QString SystemErrorText(int errorCode)
{
    switch (errorCode) {
    case 0:
        return QStringLiteral("причина не сообщена");
    case ENOSPC:
        return QStringLiteral("нет места на диске");
#ifdef EDQUOT
    case EDQUOT:
        return QStringLiteral("исчерпана дисковая квота пользователя");
#endif
    case EFBIG:
        return QStringLiteral("файл больше, чем разрешено записывать");
    case EIO:
        return QStringLiteral("ошибка ввода-вывода на диске");
    case EROFS:
        return QStringLiteral("диск доступен только для чтения");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет прав доступа");
    case ENOENT:
        return QStringLiteral("файл не найден");
    default:
        // strerror returns text in the C library's local encoding, hence fromLocal8Bit.
        return QStringLiteral("системная ошибка %1 (%2)")
            .arg(errorCode)
            .arg(QString::fromLocal8Bit(std::strerror(errorCode)));
    }
}

} // namespace platform
