/*
 * Turns controller state words and exchange results into texts for the message panel.
 * ShowDeviceMessage looks the device up, classes it with IsDataCollectionDevice and passes that to
 * DeviceMessageText, then hands the text to the view; only a non-empty text starts the tuning
 * pause.
 */
#include "link/engine/DeviceMessages.h"

#include "link/engine/LinkContext.h"
#include "link/engine/ModelFamily.h"
#include "link/engine/ZukState.h"

namespace zuk {

bool IsDataCollectionDevice(int model, int address)
{
    // Either test is enough, so a device at or above kFirstStateOnlyAddress is classed this way
    // whatever its model.
    return FamilyOf(model) == ModelFamily::DataCollection || address >= kFirstStateOnlyAddress;
}

QString DeviceMessageText(int code, int address, int channel, bool dataCollectionDevice)
{
    const QString a = QString::number(address);
    switch (code) {
    case 0:
        return {};
    case -1:
        return QStringLiteral("Не получен ответ от устройства #") + a;
    case -2:
        return QStringLiteral("Ошибка CRC при приеме данных от устройства #") + a;
    case -3:
        return QStringLiteral("При запросе устройства #") + a +
               QStringLiteral(" пришел ответ от другого устройства");
    case -4:
        return QStringLiteral("Ошибка команды при приеме данных от устройства #") + a;
    case -7:
        return QStringLiteral("Ошибка получения данных сторонним устройством #") + a;
    default:
        break;
    }
    // Negative codes without a text of their own give an empty message.
    if (code < 0)
        return {};
    // Of a data-collection device's state word only the initialising flag is reported; any other
    // bits give an empty text.
    if (dataCollectionDevice) {
        if (code & StateInitialising)
            return QStringLiteral("Не готово устройство сбора данных #") + a +
                   QStringLiteral(".  ");
        return {};
    }
    const QString x = channel == 0 ? QStringLiteral("?") : QString::number(channel);
    const QString device = QStringLiteral(" (устройство #") + a + QStringLiteral(").  ");
    QString text;
    // The two ROM texts are assigned, not appended, so a damaged-data flag replaces a ROM-fault
    // text; the later flags append to it.
    if (code & StateRomFault)
        text = QStringLiteral("Неисправно ПЗУ устройства #") + a + QStringLiteral(".  ");
    if (code & StateRomDataDamaged)
        text = QStringLiteral("Повреждение данных в ПЗУ устройства #") + a + QStringLiteral(".  ");
    if (code & StateSensorShort)
        text += QStringLiteral("Короткое замыкание датчика в подвеске #") + x + device;
    if (code & StateSensorOpen)
        text += QStringLiteral("Обрыв датчика в подвеске #") + x + device;
    if (code & StateSupplyLow)
        text += QStringLiteral("Занижено напряжение питания на устройстве #") + a +
                QStringLiteral(".  ");
    if (code & StateSupplyHigh)
        text += QStringLiteral("Завышено напряжение питания на устройстве #") + a +
                QStringLiteral(".  ");
    if (code & StateSensorFaulty)
        text += QStringLiteral("Неисправен датчик в  подвеске #") + x + device;
    if (code & StateSuspensionShort)
        text += QStringLiteral("Короткое замыкание в подвеске #") + x + device;
    if (code & StateSuspensionLost)
        text += QStringLiteral("Нет связи с подвеской #") + x + device;
    // Initialising replaces everything gathered above, so a starting device shows only this
    // message.
    if (code & StateInitialising)
        text = QStringLiteral("Инициализация устройства #") + a + QStringLiteral(".  ");
    return text;
}

QString AddressRefusalText(const QString& modelName)
{
    QString name = modelName;
    name.replace(QStringLiteral("ЗУК-Н"), QStringLiteral("ЗУК-H"));
    return QStringLiteral("Эта программа не может устаналивать адрес для ") + name;
}

void ShowDeviceMessage(LinkContext& ctx, int code, int address, int channel)
{
    const ZukDevice* d = ctx.deviceAt(address);
    // A device missing from the table is classed by model 0 and its address.
    const int model = d ? d->model : 0;
    const QString text =
        DeviceMessageText(code, address, channel, IsDataCollectionDevice(model, address));
    ctx.view->ShowMessage(text);
    // An empty text still goes to the view, but it takes no pause.
    if (!text.isEmpty())
        ctx.TuningPause();
}

} // namespace zuk
