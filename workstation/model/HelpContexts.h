#pragma once
// Help by context: every control may carry a help context number (the property
// "HelpContext"); F1 shows the topic of the nearest control, from the one under the
// mouse up through its parents, that has one. Topics are HTML pages of a help folder,
// "<context>.html".

#include <QString>

class QObject;

namespace ws {

inline const char* const kHelpContextProperty = "HelpContext";

// The help context numbers of the main form.
namespace HelpContext {
constexpr int kForm = 100;
constexpr int kMap = 110;
constexpr int kLegend = 120;
constexpr int kLEDStrip = 130;
constexpr int kLEDScroll = 140;
constexpr int kObjectMenu = 160;
constexpr int kPropertiesPanel = 162;
constexpr int kSetpointsPanel = 165;
constexpr int kTrend = 170;
constexpr int kTrendClose = 179;
constexpr int kNewRelief = 180;
constexpr int kSettingsPanel = 190;
constexpr int kOtherForms = 195;
constexpr int kTemperatureLog = 490;
constexpr int kWarningPanel = 520;
constexpr int kEventsLog = 540;
constexpr int kIdentifyPanel = 50;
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
