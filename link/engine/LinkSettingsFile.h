#pragma once
// The link program's keys of the settings file (sections General and Devices), read once
// at start. Every number is brought into the range the settings menu allows, so a
// hand-edited file can never give the engine zero attempts, a negative time-out or more
// devices than the table holds; only the poll period has no upper limit.

#include "link/engine/DeviceTable.h"
#include "link/engine/LinkSettings.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

namespace zuk {

constexpr const char* kSettingsFileName = "Norvell.ini";
constexpr const char* kDataFolderName = "CommonDB";

// Ranges of the settings menu.
struct SettingRange
{
    int min;
    int max;
    int clamp(int value) const { return value < min ? min : value > max ? max : value; }
};
constexpr SettingRange kComRange{1, 9};
constexpr SettingRange kReadTimeoutRange{20, 80};     // ms
constexpr SettingRange kRequPeriodMenuRange{10, 300}; // s; the menu's, the file has no maximum
constexpr int kRequPeriodMin = kRequPeriodMenuRange.min * 1000; // ms
constexpr SettingRange kFilterCountRange{0, 10};                //
constexpr SettingRange kWaitTimeoutRange{250, 3600000};         // ms
constexpr SettingRange kRequestCountRange{3, 1000};             // attempts
constexpr SettingRange kDeviceCountRange{0, kMaxDevices};       //
constexpr SettingRange kSensorAlignRange{0, 1};                 //
constexpr int kMaxBaseNumber = 1023;            // BaseTSBNo: suspension numbers run 0..1023
constexpr SettingRange kTcpPortRange{0, 65535}; //
constexpr int kDefaultReadTimeout = 40;
constexpr int kDefaultRequPeriod = 15000;
// The poll period at start is never shorter than this.
constexpr int kStartupPollFloorMs = 90000;

// One configured device as the settings give it.
struct ConfiguredDevice
{
    int address = 0; // 0: empty or refused
    int baseNumber = 1;
    // The text shown in the invalid-address dialog; empty when the entry is acceptable.
    QString invalidText;
};

struct LinkStartupSettings
{
    // The port number 1..9, or 0 when the file names no such port (the form keeps COM1
    // and checks no port item).
    int com = 1;
    int readTimeout = kDefaultReadTimeout;
    int requPeriod = kDefaultRequPeriod; // ms, as stored
    LinkSettings engine;
    int deviceCount = 0;
    std::vector<ConfiguredDevice> devices; // deviceCount entries

    // The poll timer's interval at start.
    int startupPollPeriod() const
    {
        return requPeriod > kStartupPollFloorMs ? requPeriod : kStartupPollFloorMs;
    }
    // The port's name ("COM1" when none is configured).
    QString portName() const { return QStringLiteral("COM") + QString::number(com == 0 ? 1 : com); }
};

// Reads and range-checks every key; a missing file gives all defaults. A value that is
// not a number reads as the key's default.
LinkStartupSettings LoadLinkSettings(const QString& iniPath);

// ---- The settings menu's number dialogs ----------------------------------------------

// Where the running program keeps what the number dialogs change: the port's interval of
// silence, the poll timer's period and the engine's settings. Values in the file's units.
class RunningLinkSettings
{
public:
    virtual ~RunningLinkSettings() = default;
    virtual int ReadTimeout() const = 0;
    virtual void SetReadTimeout(int ms) = 0;
    virtual int PollPeriod() const = 0;
    virtual void SetPollPeriod(int ms) = 0;
    virtual LinkSettings& Engine() = 0;
};

enum class MenuNumber
{
    ReadTimeout,
    WaitTimeout,
    RequestCount,
    RequPeriod,
    FilterCount
};

// One number dialog of the settings menu: what it asks, the key it writes, the values it
// accepts and where the running program takes the value.
struct MenuNumberSetting
{
    MenuNumber id;
    QString prompt;
    QString section;
    QString key;
    SettingRange range; // what the dialog accepts, in its own unit
    int scale;          // the file's value for one unit of the dialog (seconds shown, ms stored)
    // Only a value other than the one shown is applied and written. The poll period runs no
    // shorter than a floor at start, so the period shown may differ from the one stored; a
    // cancelled dialog must leave the stored one as it is (the workstation reads the same
    // key).
    bool onlyChanges;
    int (*current)(RunningLinkSettings& running); // in the file's unit
    void (*apply)(RunningLinkSettings& running, int value);
};

// The table, in the order of MenuNumber (and of the menu).
const std::array<MenuNumberSetting, 5>& MenuNumberSettings();
const MenuNumberSetting& MenuNumberSettingOf(MenuNumber id);

// Shows the number dialog: gives the value entered, or `shown` when it is cancelled.
using AskNumber = std::function<int(const QString& prompt, int shown, SettingRange range)>;

// One dialog of the table: asks for the value, applies it to the running program and
// writes its key into the settings file.
void ChangeMenuNumber(const MenuNumberSetting& setting, RunningLinkSettings& running,
                      const QString& iniPath, const AskNumber& ask);

// The port item and the sensor alignment items write their keys too.
void StorePortNumber(const QString& iniPath, int port);
void StoreSensorAlign(const QString& iniPath, int align);

// Field n (from 1) of a list separated by `separator`; empty when the list has fewer.
// Each dropped prefix keeps at most 255 characters of the rest, as the list was always
// read. "5;7;12": field 1 is "5", field 3 is "12", field 4 is "".
QString ExtractField(const QString& text, const QString& separator, int n);

// The list with field n (from 1) replaced by value; every other field keeps its text, and a
// list with fewer fields gets empty ones up to n. "5;7;12", field 2, "9": "5;9;12".
QString ReplaceField(const QString& text, const QString& separator, int n, const QString& value);

// Writes a device's new bus address into the list No of the settings file, where the next
// start reads it; the other devices' entries and every other key stay as they are.
bool StoreDeviceAddress(const QString& iniPath, int deviceIndex, int newAddress);

// The devices of the lists No and BaseTSBNo. An address that is not a whole number in
// 1..247 refuses the device (address 0, invalidText set); an empty address leaves 0
// without complaint. An empty base number, or one that is not a whole number in
// 0..kMaxBaseNumber, takes the previous device's (1 for the first).
std::vector<ConfiguredDevice> ParseDeviceList(int count, const QString& addresses,
                                              const QString& baseNumbers);

// The message of the invalid-address dialog.
QString InvalidAddressText(const QString& text);

// Fills the device table in poll order: states -3, no suspension on any channel.
void ApplyDeviceList(DeviceTable& table, const std::vector<ConfiguredDevice>& devices);

// A device's new bus address, after the controller has confirmed it: the address index
// follows (the old address no longer finds the device), and every model code becomes 0
// so that every device is identified again.
bool ChangeDeviceAddress(DeviceTable& table, int deviceIndex, int newAddress);

} // namespace zuk
