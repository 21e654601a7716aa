// Texts of state words and exchange results in the message panel.

#include "link/engine/DeviceMessages.h"
#include "link/engine/LinkContext.h"
#include "link/support/LinkTestSupport.h"

#include <gtest/gtest.h>

using namespace zuk;
using namespace zuktest;

namespace {

QString U(const char* text)
{
    return QString::fromUtf8(text);
}

// Negative codes are exchange results, each with its own text or none. Zero and unknown results
// such as -5, -6 and -100 give an empty text. Positive codes are state bits, and each state text
// ends in two blanks so that following texts stay apart. The channel number appears only in texts
// about a channel; channel 0 is expected as "#?". For example, 0x0211 is bits 0x0001, 0x0010 and
// 0x0200, so three texts follow in that order, and only the last one names channel 5.
TEST(DeviceMessageTextTest, ExchangeResultsAndStateBitsOfAThermometryController)
{
    const struct
    {
        int code;
        int channel;
        const char* text;
    } cases[] = {
        {0, 3, ""},
        {-1, 0, "Не получен ответ от устройства #17"},
        {-2, 0, "Ошибка CRC при приеме данных от устройства #17"},
        {-3, 0, "При запросе устройства #17 пришел ответ от другого устройства"},
        {-4, 0, "Ошибка команды при приеме данных от устройства #17"},
        {-5, 0, ""},
        {-6, 0, ""},
        {-7, 0, "Ошибка получения данных сторонним устройством #17"},
        {-100, 0, ""},
        {0x0001, 0, "Неисправно ПЗУ устройства #17.  "},
        {0x0002, 0, "Повреждение данных в ПЗУ устройства #17.  "},
        // The second "set" replaces the first.
        {0x0003, 0, "Повреждение данных в ПЗУ устройства #17.  "},
        {0x0004, 3, "Короткое замыкание датчика в подвеске #3 (устройство #17).  "},
        {0x0008, 0, "Обрыв датчика в подвеске #? (устройство #17).  "},
        {0x0010, 0, "Занижено напряжение питания на устройстве #17.  "},
        {0x0020, 0, "Завышено напряжение питания на устройстве #17.  "},
        {0x0040, 12, "Неисправен датчик в  подвеске #12 (устройство #17).  "},
        {0x0100, 2, "Короткое замыкание в подвеске #2 (устройство #17).  "},
        {0x0200, 2, "Нет связи с подвеской #2 (устройство #17).  "},
        {0x1000, 0, "Инициализация устройства #17.  "},
        // "Add"s follow the "set" in bit order.
        {0x0211, 5,
         "Неисправно ПЗУ устройства #17.  Занижено напряжение питания на устройстве #17.  "
         "Нет связи с подвеской #5 (устройство #17).  "},
        {0x000C, 1,
         "Короткое замыкание датчика в подвеске #1 (устройство #17).  "
         "Обрыв датчика в подвеске #1 (устройство #17).  "},
        // Initialisation replaces everything before it.
        {0x1241, 4, "Инициализация устройства #17.  "},
        // Bits without a text.
        {0x0C00, 1, ""},
        {0x0480, 1, ""},
    };
    for (const auto& c : cases) {
        // The trace names the row's code, so a failure inside the loop points at its case.
        SCOPED_TRACE(testing::Message() << "code " << c.code);
        // The last argument false asks for controller wording; the device number 17 goes into
        // every non-empty text.
        EXPECT_EQ(DeviceMessageText(c.code, 17, c.channel, false), U(c.text));
    }
}

// With the data-collection flag set, only bit 0x1000 gives a text, and that text is the not-ready
// one. 0x1201 contains that bit, so it is reported; 0x0201 lacks it and gives nothing, even though
// it carries bits that have texts for a controller. Exchange results keep their usual wording.
TEST(DeviceMessageTextTest, ADataCollectionDeviceReportsOnlyThatItIsNotReady)
{
    const struct
    {
        int code;
        const char* text;
    } cases[] = {
        {0x1000, "Не готово устройство сбора данных #210.  "},
        {0x1201, "Не готово устройство сбора данных #210.  "},
        {0x0201, ""},
        {0, ""},
        {-1, "Не получен ответ от устройства #210"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeviceMessageText(c.code, 210, 3, true), U(c.text)) << c.code;
}

// Models 1 to 16 count as data-collection devices at any address, while 0, 17 and 161 do not at
// address 5. At 200 and 247 every listed model counts, but at 199 model 160 does not, so the rows
// place the address limit between 199 and 200.
TEST(DeviceMessageTextTest, DataCollectionDevicesAreLowModelCodesAndHighAddresses)
{
    const struct
    {
        int model;
        int address;
        bool dataCollection;
    } cases[] = {
        {1, 5, true},    {16, 5, true},  {0, 5, false},    {17, 5, false},
        {161, 5, false}, {0, 200, true}, {161, 247, true}, {160, 199, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsDataCollectionDevice(c.model, c.address), c.dataCollection)
            << c.model << " at " << c.address;
}

TEST(ShowDeviceMessageTest, ThePanelTellsDevicesApartByTheirTableEntry)
{
    // The view records every posted text in order, so the expectation below also checks how many
    // messages were posted.
    LinkContext ctx;
    RecordingView view;
    ctx.view = &view;
    ctx.devices.add(5, 1);
    // The model is set after add, so the classification for address 5 sees model 1, a
    // data-collection code.
    ctx.devices.devices[0].model = 1;
    ctx.devices.add(6, 1);
    ctx.devices.devices[1].model = 161;

    ShowDeviceMessage(ctx, 0x1000, 5, 0);
    ShowDeviceMessage(ctx, 0x1000, 6, 0);
    // Address 230 is in no table entry, yet it still gets the data-collection wording because of
    // its address alone.
    ShowDeviceMessage(ctx, 0x1000, 230, 0); // not configured, but a state-only address
    // A zero code still posts a message, an empty QString, rather than being skipped; that is why
    // the list has four entries.
    ShowDeviceMessage(ctx, 0, 6, 0);
    EXPECT_EQ(view.messages,
              (QStringList{U("Не готово устройство сбора данных #5.  "),
                           U("Инициализация устройства #6.  "),
                           U("Не готово устройство сбора данных #230.  "), QString()}));
}

} // namespace
