#include "platform/SystemErrorText.h"

#include <cerrno>
#include <cstring>

namespace platform {

QString SystemErrorText(int code)
{
    switch (code) {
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
    case EACCES:
    case EPERM:
        return QStringLiteral("нет прав на запись");
    case EROFS:
        return QStringLiteral("диск доступен только для чтения");
    case EIO:
        return QStringLiteral("ошибка ввода-вывода на диске");
    default:
        return QString::fromLocal8Bit(std::strerror(code));
    }
}

} // namespace platform
