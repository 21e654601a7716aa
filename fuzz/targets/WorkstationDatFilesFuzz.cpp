// The workstation's small binary files, each given the input's bytes: MapLabel.dat made
// into labels on a map and its frame tabs captioned, the map drawn with its labels shown
// (a label may be as large as 32 767 px each way, and, as in the program, only the part
// inside the map is ever painted); Session.dat read
// and rewritten by the work session's check at a poll; ColorLegend.dat (with a garbled
// ColorLegend.def beside it) loaded and every temperature coloured with it.

#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzWidgets.h"
#include "platform/DateTime.h"
#include "utils/ScopeGuard.h"
#include "workstation/model/ColorLegend.h"
#include "workstation/model/SessionFile.h"
#include "workstation/model/WorkSession.h"
#include "workstation/ui/MapLabel.h"

#include <QDir>
#include <QImage>
#include <QTabBar>
#include <QWidget>

namespace {

void MapLabels(const QString& path)
{
    QWidget map;
    map.resize(800, 600);
    QTabBar tabs;
    tabs.addTab(QStringLiteral("Экран 1"));
    for (ws::TMapLabel* label : ws::LoadMapLabels(path, map, tabs, QPoint(10, 10))) {
        label->show();
        fuzz::Consume(double(label->width() + label->height()));
    }
    // Into an image of the map's size, as the map box is painted on the screen.
    QImage picture(map.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    map.render(&picture);
    fuzz::Consume(double(picture.pixel(0, 0)));
    for (int i = 0; i < tabs.count(); ++i)
        fuzz::Consume(tabs.tabText(i));
}

void Session(const QString& path)
{
    platform::ManualClock clock(platform::EncodeDate(2024, 2, 1));
    platform::SetDefaultClock(&clock);
    utils::ScopeGuard restoreClock([] { platform::SetDefaultClock(nullptr); });
    ws::WorkSession session(path);
    session.UpdateSession(1);
    fuzz::Consume(double(session.Record().Shift + session.Record().Crew));
    session.UpdateSession(0);
}

void Legend(const QString& path, const QString& defPath)
{
    ws::TColorLegend legend;
    ws::LoadColorLegend(legend, path, defPath);
    for (double t = -130; t <= 130; t += 0.5)
        fuzz::Consume(double(ws::TemperatureColor(legend, t)));
    for (const ws::TColorBand& band : legend.Bands)
        fuzz::Consume(ws::ColorBandText(band));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::EnsureWidgetApplication();
    const QByteArray bytes = fuzz::Bytes(data, size);
    const QDir folder(fuzz::FreshFolder(QStringLiteral("dat")));
    MapLabels(fuzz::WriteFile(folder.filePath(QStringLiteral("MapLabel.dat")), bytes));
    Session(fuzz::WriteFile(folder.filePath(ws::kSessionFileName), bytes));
    Legend(fuzz::WriteFile(folder.filePath(ws::kColorLegendFileName), bytes),
           fuzz::WriteFile(folder.filePath(ws::kColorLegendDefFileName), bytes.mid(7)));
    return 0;
}
