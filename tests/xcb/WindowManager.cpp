#include "xcb/WindowManager.h"

#include "support/EventWait.h"
#include "xcb/ScreenWindows.h"
#include "xcb/XcbReply.h"

#include <xcb/xcb.h>

#include <algorithm>

namespace xcbtest {

namespace {

// The atoms of a window's (or the root's) property; none when it has no such property.
std::vector<uint32_t> Property32(const char* name, xcb_window_t window)
{
    std::vector<uint32_t> values;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (!xcb_connection_has_error(c)) {
        const xcb_window_t target =
            window ? window : xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        Reply<xcb_get_property_reply_t> r{xcb_get_property_reply(
            c, xcb_get_property(c, 0, target, Atom(c, name), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
            nullptr)};
        if (r.p && r.p->format == 32) {
            const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(r.p));
            values.assign(data, data + xcb_get_property_value_length(r.p) / 4);
        }
    }
    xcb_disconnect(c);
    return values;
}

// A manager runs: the root names its check window, and that window names itself, as a
// live manager's does (a manager gone leaves no such window behind).
bool WindowManagerRuns()
{
    const std::vector<uint32_t> check = Property32("_NET_SUPPORTING_WM_CHECK", 0);
    return !check.empty() && check.front() != 0 &&
           Property32("_NET_SUPPORTING_WM_CHECK", check.front()) == check;
}

// The manager has taken a window that a client mapped: it lists it among its clients. A
// manager that has just named its check window may still be starting, and openbox loses a
// map request that comes then; the probe asks again until one is taken, so that the
// windows of the test come after that.
bool ManagesNewWindows()
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t probe = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    const auto managed = [probe] {
        const std::vector<uint32_t> clients = Property32("_NET_CLIENT_LIST", 0);
        return std::count(clients.begin(), clients.end(), probe) > 0;
    };
    bool taken = false;
    for (int ask = 0; ask < 20 && !taken; ++ask) {
        xcb_unmap_window(c, probe);
        xcb_map_window(c, probe);
        xcb_flush(c);
        taken = testing_support::WaitUntil(managed, testing_support::kPatientWaitMs / 20);
    }
    xcb_destroy_window(c, probe);
    xcb_flush(c);
    xcb_disconnect(c);
    return taken && testing_support::WaitUntil([&managed] { return !managed(); });
}

} // namespace

WindowManager::~WindowManager()
{
    Stop();
}

bool WindowManager::Start()
{
    process_.start(QStringLiteral("openbox"), {});
    if (!process_.waitForStarted())
        return false;
    return testing_support::WaitUntil(WindowManagerRuns) && ManagesNewWindows();
}

void WindowManager::Stop()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    if (!process_.waitForFinished(testing_support::kPatientWaitMs))
        process_.kill();
    process_.waitForFinished();
    // The next manager started finds the screen free.
    testing_support::WaitUntil([] { return !WindowManagerRuns(); });
}

std::vector<unsigned long> StackingOrder()
{
    const std::vector<uint32_t> ids = Property32("_NET_CLIENT_LIST_STACKING", 0);
    return {ids.begin(), ids.end()};
}

bool StackedAbove(unsigned long upper, unsigned long lower)
{
    const std::vector<unsigned long> order = StackingOrder();
    const auto u = std::find(order.begin(), order.end(), upper);
    const auto l = std::find(order.begin(), order.end(), lower);
    return u != order.end() && l != order.end() && u > l;
}

bool StaysAbove(unsigned long window)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const xcb_atom_t above =
        xcb_connection_has_error(c) ? xcb_atom_t(XCB_ATOM_NONE) : Atom(c, "_NET_WM_STATE_ABOVE");
    xcb_disconnect(c);
    const std::vector<uint32_t> state = Property32("_NET_WM_STATE", xcb_window_t(window));
    return above != xcb_atom_t(XCB_ATOM_NONE) && std::count(state.begin(), state.end(), above) > 0;
}

unsigned long ActiveWindow()
{
    const std::vector<uint32_t> active = Property32("_NET_ACTIVE_WINDOW", 0);
    return active.empty() ? 0 : active.front();
}

bool Activate(unsigned long window)
{
    return Xdotool(
        {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)});
}

bool Viewable(unsigned long window)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    bool viewable = false;
    if (!xcb_connection_has_error(c)) {
        Reply<xcb_get_window_attributes_reply_t> a{xcb_get_window_attributes_reply(
            c, xcb_get_window_attributes(c, xcb_window_t(window)), nullptr)};
        viewable = a.p && a.p->map_state == XCB_MAP_STATE_VIEWABLE;
    }
    xcb_disconnect(c);
    return viewable;
}

bool Iconify(unsigned long window)
{
    return Xdotool({QStringLiteral("windowminimize"), QString::number(window)});
}

bool ClickOnScreen(QPoint global)
{
    // No --sync: it waits for a motion that never comes when the pointer is there already.
    return Xdotool({QStringLiteral("mousemove"), QString::number(global.x()),
                    QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1")});
}

} // namespace xcbtest
