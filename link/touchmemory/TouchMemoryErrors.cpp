#include "link/touchmemory/TouchMemoryErrors.h"

#include <array>

namespace touchmemory {

QString ErrorMsg(int code)
{
    // "Отсутсвует" is spelt as the reader has always shown it.
    static const std::array<const char*, 6> kTexts = {
        "Нет ошибок",
        "Ошибка инициализации порта",
        "Отсутсвует адаптер",
        "Ошибка чтения / записи",
        "На линии нет указанного устройства",
        "Устройство занято другим приложением",
    };
    if (code < 0 || code >= int(kTexts.size()))
        return {};
    return QString::fromUtf8(kTexts[code]);
}

} // namespace touchmemory
