/*
 * Reads the settings file at start into LinkStartupSettings, bringing each number into its allowed
 * range; the numbers the menu also edits take their section, key and range from one table. The
 * same table drives the menu's dialogs through ChangeMenuNumber: it reads the running value, asks,
 * applies and writes the key. The device lists No and BaseTSBNo are ';'-separated fields:
 * ParseDeviceList turns them into configured devices, ApplyDeviceList fills the device table, and
 * StoreDeviceAddress with ChangeDeviceAddress keep file and table in step after an address change.
 * Every write opens the file anew by its path.
 */
#include "link/engine/LinkSettingsFile.h"

#include "platform/IniFile.h"

#include <algorithm>

namespace zuk {

namespace {

const QString kGeneral = QStringLiteral("General");
const QString kDevices = QStringLiteral("Devices");

std::optional<int> ParseWholeNumber(const QString& text)
{
    // Blanks are trimmed first, so " 12 " reads as 12.
    return platform::IniFile::ParseInteger(text.trimmed());
}

// A number of the menu's table as the file gives it, brought into the menu's range.
int ReadMenuNumber(const platform::IniFile& ini, MenuNumber id, int def)
{
    const MenuNumberSetting& s = MenuNumberSettingOf(id);
    // A file value of 25 for FilterCount becomes 10; a ReadTimeout of 5 becomes 20.
    return s.range.clamp(ini.ReadInteger(s.section, s.key, def));
}

} // namespace

const std::array<MenuNumberSetting, 5>& MenuNumberSettings()
{
    using R = RunningLinkSettings;
    // The order must follow MenuNumber, since MenuNumberSettingOf indexes by the enumerator's
    // value. Only the poll period scales (seconds shown, ms stored) and writes only changes.
    static const std::array<MenuNumberSetting, 5> table{{
        {MenuNumber::ReadTimeout, QStringLiteral("Укажите интервал \"тишины\" (мсек)"), kGeneral,
         QStringLiteral("ReadTimeout"), kReadTimeoutRange, 1, false,
         [](R& r) { return r.ReadTimeout(); }, [](R& r, int v) { r.SetReadTimeout(v); }},
        {MenuNumber::WaitTimeout, QStringLiteral("Укажите таймаут ожидания ответа (мсек)"),
         kGeneral, QStringLiteral("WaitTimeout"), kWaitTimeoutRange, 1, false,
         [](R& r) { return r.Engine().waitTimeout; },
         [](R& r, int v) { r.Engine().waitTimeout = v; }},
        {MenuNumber::RequestCount, QStringLiteral("Укажите количество повторов посылки"), kGeneral,
         QStringLiteral("RequestCount"), kRequestCountRange, 1, false,
         [](R& r) { return r.Engine().requestCount; },
         [](R& r, int v) { r.Engine().requestCount = v; }},
        {MenuNumber::RequPeriod, QStringLiteral("Укажите интервал опроса ЗУК (сек)"), kGeneral,
         QStringLiteral("RequPeriod"), kRequPeriodMenuRange, 1000, true,
         [](R& r) { return r.PollPeriod(); }, [](R& r, int v) { r.SetPollPeriod(v); }},
        {MenuNumber::FilterCount, QStringLiteral("Количество опросов для фильтрации состояния"),
         kGeneral, QStringLiteral("FilterCount"), kFilterCountRange, 1, false,
         [](R& r) { return r.Engine().filterCount; },
         [](R& r, int v) { r.Engine().filterCount = v; }},
    }};
    return table;
}

const MenuNumberSetting& MenuNumberSettingOf(MenuNumber id)
{
    return MenuNumberSettings()[static_cast<size_t>(id)];
}

void ChangeMenuNumber(const MenuNumberSetting& setting, RunningLinkSettings& running,
                      const QString& iniPath, const AskNumber& ask)
{
    // Integer division: a stored period of 95500 ms is shown as 95 s; entering 95 writes nothing,
    // while entering 120 applies and writes 120000.
    const int shown = setting.current(running) / setting.scale;
    const int entered = ask(setting.prompt, shown, setting.range);
    // Compared with what the dialog showed, not with the running value: a period of no
    // whole seconds is shown rounded down, and cancelling must not round it.
    if (setting.onlyChanges && entered == shown)
        return;
    const int value = entered * setting.scale;
    setting.apply(running, value);
    platform::IniFile(iniPath).WriteInteger(setting.section, setting.key, value);
}

void StorePortNumber(const QString& iniPath, int port)
{
    platform::IniFile(iniPath).WriteInteger(kGeneral, QStringLiteral("COM"), port);
}

void StoreSensorAlign(const QString& iniPath, int align)
{
    platform::IniFile(iniPath).WriteInteger(kDevices, QStringLiteral("SensorAlign"), align);
}

LinkStartupSettings LoadLinkSettings(const QString& iniPath)
{
    const platform::IniFile ini(iniPath);
    LinkStartupSettings s;
    const int com = ini.ReadInteger(kGeneral, QStringLiteral("COM"), 1);
    // An out-of-range port is not clamped but gives 0: COM=12 reads as 0, and portName then gives
    // "COM1".
    s.com = com >= kComRange.min && com <= kComRange.max ? com : 0;
    s.readTimeout = ReadMenuNumber(ini, MenuNumber::ReadTimeout, kDefaultReadTimeout);
    // No upper limit: only the menu stops at 300 s, and at start only the floor applies.
    const MenuNumberSetting& period = MenuNumberSettingOf(MenuNumber::RequPeriod);
    // A stored 5000 ms becomes 10000; 600000 is kept.
    s.requPeriod =
        std::max(kRequPeriodMin, ini.ReadInteger(period.section, period.key, kDefaultRequPeriod));
    s.engine.oldProtocol = ini.ReadBool(kGeneral, QStringLiteral("OldProtocol"), false);
    s.engine.filterCount = ReadMenuNumber(ini, MenuNumber::FilterCount, 3);
    s.engine.waitTimeout = ReadMenuNumber(ini, MenuNumber::WaitTimeout, 250);
    s.engine.requestCount = ReadMenuNumber(ini, MenuNumber::RequestCount, 3);
    // Clamped to 0..56, the size of the device table.
    s.deviceCount = kDeviceCountRange.clamp(ini.ReadInteger(kDevices, QStringLiteral("Count"), 0));
    s.devices = ParseDeviceList(s.deviceCount, ini.ReadString(kDevices, QStringLiteral("No"), {}),
                                ini.ReadString(kDevices, QStringLiteral("BaseTSBNo"), {}));
    s.engine.sensorAlign =
        kSensorAlignRange.clamp(ini.ReadInteger(kDevices, QStringLiteral("SensorAlign"), 0));
    return s;
}

QString ExtractField(const QString& text, const QString& separator, int n)
{
    if (separator.isEmpty())
        return n == 1 ? text : QString();
    // Appending one separator makes the last field end like the others; each loop step drops one
    // field. "5;7;12", n = 4: "5;7;12;" → "7;12;" → "12;" → "", which gives "".
    QString rest = text + separator;
    for (int k = 1; k < n && !rest.isEmpty(); ++k) {
        const qsizetype at = rest.indexOf(separator);
        rest = at < 0 ? QString() : rest.mid(at + separator.size()).left(255);
    }
    const qsizetype end = rest.indexOf(separator);
    return end < 0 ? rest : rest.left(end);
}

QString ReplaceField(const QString& text, const QString& separator, int n, const QString& value)
{
    if (n < 1 || separator.isEmpty())
        return text;
    // Splitting keeps empty fields, so "5;;12" keeps field 2 empty; padding "5" for field 3 with
    // "9" gives "5;;9".
    QStringList fields = text.split(separator);
    while (fields.size() < n)
        fields << QString();
    fields[n - 1] = value;
    return fields.join(separator);
}

bool StoreDeviceAddress(const QString& iniPath, int deviceIndex, int newAddress)
{
    platform::IniFile ini(iniPath);
    const QString key = QStringLiteral("No");
    const QString list = ini.ReadString(kDevices, key, {});
    return ini.WriteString(
        kDevices, key,
        ReplaceField(list, QStringLiteral(";"), deviceIndex + 1, QString::number(newAddress)));
}

std::vector<ConfiguredDevice> ParseDeviceList(int count, const QString& addresses,
                                              const QString& baseNumbers)
{
    const QString separator = QStringLiteral(";");
    std::vector<ConfiguredDevice> devices;
    int previousBase = 1;
    for (int i = 0; i < count; ++i) {
        ConfiguredDevice d;
        const QString addressText = ExtractField(addresses, separator, i + 1);
        // An empty field leaves address 0 and no invalidText, so no dialog is shown for it; a
        // count above the number of fields gives such entries.
        if (!addressText.isEmpty()) {
            const std::optional<int> address = ParseWholeNumber(addressText);
            if (address && *address >= 1 && *address <= kMaxAddress)
                d.address = *address;
            else
                d.invalidText = addressText;
        }
        // A base number that is not a whole number in 0..1023 counts as an empty field:
        // the device takes the previous one. Suspension numbers are the base plus a
        // channel's byte, so a larger base could never name a suspension (and would
        // overflow the sum).
        const std::optional<int> base =
            ParseWholeNumber(ExtractField(baseNumbers, separator, i + 1));
        const bool usable = base && *base >= 0 && *base <= kMaxBaseNumber;
        // Bases "10;;x;20" give 10, 10, 10, 20: the empty field and the non-number both take the
        // previous base.
        d.baseNumber = usable ? *base : previousBase;
        previousBase = d.baseNumber;
        devices.push_back(d);
    }
    return devices;
}

QString InvalidAddressText(const QString& text)
{
    return QStringLiteral("В .ini файле обнаружен неверный адрес ЗУК: ") + text +
           QStringLiteral("\nОн будет проигнорирован !");
}

void ApplyDeviceList(DeviceTable& table, const std::vector<ConfiguredDevice>& devices)
{
    // Resetting first sets every index entry back to -1 and the count to 0; the loop stops at the
    // first device the table refuses.
    table = DeviceTable{};
    for (const ConfiguredDevice& d : devices) {
        if (!table.add(static_cast<uint8_t>(d.address), d.baseNumber))
            break;
        ZukDevice& added = table.devices[table.count - 1];
        // Overrides the table's default of StateNoAnswer for every added device and channel.
        added.state = StateUnchanged;
        for (ChannelEntry& ch : added.channels) {
            ch.number = -1;
            ch.state = StateUnchanged;
        }
    }
}

bool ChangeDeviceAddress(DeviceTable& table, int deviceIndex, int newAddress)
{
    if (deviceIndex < 0 || deviceIndex >= table.count || newAddress < 1 || newAddress > kMaxAddress)
        return false;
    ZukDevice& d = table.devices[deviceIndex];
    // The old entry is cleared only while it still points to this device, so another device
    // indexed at that address keeps its entry.
    if (d.address >= 1 && table.addressIndex[d.address] == deviceIndex)
        table.addressIndex[d.address] = -1;
    d.address = static_cast<uint8_t>(newAddress);
    // Overwrites any entry already at the new address, so a device that held it is no longer found
    // by address.
    table.addressIndex[newAddress] = static_cast<int16_t>(deviceIndex);
    // Every device's model is reset, not only the changed one's, so each one is identified again
    // on the next polls.
    for (int i = 0; i < table.count; ++i)
        table.devices[i].model = 0;
    return true;
}

} // namespace zuk
