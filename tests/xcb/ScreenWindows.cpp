#include "xcb/ScreenWindows.h"

#include "support/EventWait.h"

#include "xcb/XcbReply.h"

#include <QProcess>

#include <xcb/xcb.h>

namespace xcbtest {

namespace {

QString WindowTitle(xcb_connection_t* c, xcb_window_t w, xcb_atom_t netName, xcb_atom_t utf8)
{
    Reply<xcb_get_property_reply_t> r{
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, netName, utf8, 0, 1024), nullptr)};
    if (!r.p || xcb_get_property_value_length(r.p) <= 0)
        return {};
    return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(r.p)),
                             xcb_get_property_value_length(r.p));
}

} // namespace

namespace {

// How many override-redirect windows (menus, tooltips) are mapped now.
int MappedPopups()
{
    int count = 0;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (!xcb_connection_has_error(c)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        Reply<xcb_query_tree_reply_t> tree{
            xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr)};
        if (tree.p) {
            const xcb_window_t* children = xcb_query_tree_children(tree.p);
            for (int i = 0; i < xcb_query_tree_children_length(tree.p); ++i) {
                Reply<xcb_get_window_attributes_reply_t> a{xcb_get_window_attributes_reply(
                    c, xcb_get_window_attributes(c, children[i]), nullptr)};
                if (a.p && a.p->override_redirect && a.p->map_state == XCB_MAP_STATE_VIEWABLE)
                    ++count;
            }
        }
    }
    xcb_disconnect(c);
    return count;
}

} // namespace

bool WaitForPopup(int timeoutMs)
{
    return testing_support::WaitUntil([] { return MappedPopups() > 0; }, timeoutMs);
}

bool WaitForPopupsGone(int timeoutMs)
{
    return testing_support::WaitUntil([] { return MappedPopups() == 0; }, timeoutMs);
}

std::vector<ScreenWindow> FindWindows(const QString& title)
{
    std::vector<ScreenWindow> found;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return found;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t netName = Atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = Atom(c, "UTF8_STRING");
    Reply<xcb_query_tree_reply_t> tree{xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr)};
    if (tree.p) {
        const xcb_window_t* children = xcb_query_tree_children(tree.p);
        for (int i = 0; i < xcb_query_tree_children_length(tree.p); ++i) {
            const xcb_window_t w = children[i];
            Reply<xcb_get_window_attributes_reply_t> a{
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr)};
            if (!a.p || a.p->map_state != XCB_MAP_STATE_VIEWABLE)
                continue;
            // The platform adds " — <program name>" to a title that does not name the
            // program.
            const QString name = WindowTitle(c, w, netName, utf8);
            if (name != title && !name.startsWith(title + QStringLiteral(" — ")))
                continue;
            Reply<xcb_get_geometry_reply_t> g{
                xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr)};
            if (!g.p)
                continue;
            found.push_back({w, name, QRect(g.p->x, g.p->y, g.p->width, g.p->height)});
        }
    }
    xcb_disconnect(c);
    return found;
}

ScreenWindow WaitForWindow(const QString& title, int timeoutMs)
{
    ScreenWindow window;
    testing_support::WaitUntil(
        [&] {
            const std::vector<ScreenWindow> all = FindWindows(title);
            if (all.empty())
                return false;
            window = all.front();
            return true;
        },
        timeoutMs);
    return window;
}

bool Xdotool(const QStringList& arguments)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), arguments);
    return p.waitForFinished(testing_support::kPatientWaitMs) &&
           p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool ClickAt(const ScreenWindow& window, QPoint pos, int button)
{
    // Without a window manager nothing raises a window that is clicked: a user would
    // bring it to the front first.
    // No --sync: it waits for a motion that never comes when the pointer is there already.
    return Xdotool({QStringLiteral("windowraise"), QString::number(window.id)}) &&
           Xdotool({QStringLiteral("mousemove"), QString::number(window.geometry.x() + pos.x()),
                    QString::number(window.geometry.y() + pos.y()), QStringLiteral("click"),
                    QString::number(button)});
}

bool SendKeys(const ScreenWindow& window, const QStringList& keys)
{
    return Xdotool({QStringLiteral("windowraise"), QString::number(window.id)}) &&
           Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                    QString::number(window.id)}) &&
           SendKeys(keys);
}

bool SendKeys(const QStringList& keys)
{
    return Xdotool(
        QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("50")} + keys);
}

bool TypeInto(const ScreenWindow& window, const QString& text)
{
    return Xdotool({QStringLiteral("windowraise"), QString::number(window.id)}) &&
           Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                    QString::number(window.id)}) &&
           Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"), text});
}

} // namespace xcbtest
