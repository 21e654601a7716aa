#pragma once
// Help by context: every control may carry a help context number (the property
// "HelpContext"); F1 shows the topic of the nearest control, from the one under the
// mouse up through its parents, that has one. Topics are HTML pages of a help folder,
// "<context>.html".

#include <QString>

class QObject;

namespace ws {

inline const char* const HelpContextProperty = "HelpContext";

// The help context numbers of the main form.
namespace HelpContext {
constexpr int Form = 100;
constexpr int Map = 110;
constexpr int Legend = 120;
constexpr int LEDStrip = 130;
constexpr int LEDScroll = 140;
constexpr int ObjectMenu = 160;
constexpr int PropertiesPanel = 162;
constexpr int SetpointsPanel = 165;
constexpr int Trend = 170;
constexpr int TrendClose = 179;
constexpr int NewRelief = 180;
constexpr int SettingsPanel = 190;
constexpr int OtherForms = 195;
constexpr int TemperatureLog = 490;
constexpr int WarningPanel = 520;
constexpr int EventsLog = 540;
constexpr int IdentifyPanel = 50;
} // namespace HelpContext

void SetHelpContext(QObject* object, int context);
// The context of the object itself, 0 when it has none.
int OwnHelpContext(const QObject* object);
// From `start` up through its parents, the first non-zero context; 0 when none.
int FindHelpContext(const QObject* start);

// The help folder: "help" beside the settings file in the current directory.
QString HelpFolder();
// The page of a topic in the folder.
QString HelpTopicPath(const QString& folder, int context);
// The message when a topic's page is not installed.
QString MissingHelpTopicText(int context, const QString& path);

} // namespace ws
