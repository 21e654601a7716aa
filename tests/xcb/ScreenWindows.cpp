/*
 * Finds the windows of any process on the test's X server by their _NET_WM_NAME, walking the
 * window tree from the root a few levels down, and counts the mapped override-redirect windows as
 * popups. Each query opens an X connection of its own and closes it, so it sees the server as it
 * is at that moment. The Wait functions poll those queries through WaitUntil. Input goes through
 * one xdotool process per step: a window is raised, and focused before keys, and then clicked or
 * typed into, with the first failed step ending the chain.
 */
#include "xcb/ScreenWindows.h"

#include "support/EventWait.h"

#include "xcb/XcbReply.h"

#include <QProcess>

#include <xcb/xcb.h>

namespace xcbtest {

namespace {

// Asks for at most 1024 four-byte units of UTF8_STRING; a missing property, one of another type,
// or a failed reply all give an empty title.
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

// Only the root's direct children are looked at, since override-redirect windows are not
// reparented into a manager's frame.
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
                // A menu that is closed but unmapped for reuse does not count, so
                // WaitForPopupsGone sees it as gone.
                if (a.p && a.p->override_redirect && a.p->map_state == XCB_MAP_STATE_VIEWABLE)
                    ++count;
            }
        }
    }
    // The connection is released on failure too, as xcb requires for the object xcb_connect
    // returns.
    xcb_disconnect(c);
    return count;
}

bool WaitForPopup(int timeoutMs)
{
    return testing_support::WaitUntil([] { return MappedPopups() > 0; }, timeoutMs);
}

bool WaitForPopupsGone(int timeoutMs)
{
    return testing_support::WaitUntil([] { return MappedPopups() == 0; }, timeoutMs);
}

namespace {

// How deep a program's window lies under the root: a window manager puts it into a frame
// window of its own, and the frame may hold a window between.
constexpr int kFrameDepth = 3;

// Holds what stays the same through the recursion; its references point at FindWindows's locals,
// so it lives only for that call.
struct TitleSearch
{
    xcb_connection_t* c;
    xcb_window_t root;
    xcb_atom_t netName;
    xcb_atom_t utf8;
    const QString& title;
    std::vector<ScreenWindow>& found;
};

// The viewable windows under `parent` titled as searched: a window that has the title is
// taken, the others are looked into.
void FindUnder(const TitleSearch& s, xcb_window_t parent, int depth)
{
    Reply<xcb_query_tree_reply_t> tree{
        xcb_query_tree_reply(s.c, xcb_query_tree(s.c, parent), nullptr)};
    if (!tree.p)
        return;
    const xcb_window_t* children = xcb_query_tree_children(tree.p);
    for (int i = 0; i < xcb_query_tree_children_length(tree.p); ++i) {
        const xcb_window_t w = children[i];
        Reply<xcb_get_window_attributes_reply_t> a{
            xcb_get_window_attributes_reply(s.c, xcb_get_window_attributes(s.c, w), nullptr)};
        // An unviewable window is skipped with its whole subtree, since nothing under an unmapped
        // window can be viewable.
        if (!a.p || a.p->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        // The platform adds " — <program name>" to a title that does not name the program.
        const QString name = WindowTitle(s.c, w, s.netName, s.utf8);
        // A title "A" matches "A" and "A — prog", but not "AB" or "A - prog" with a hyphen. A
        // match is not looked into; a non-match is descended while depth exceeds 1, so with
        // kFrameDepth 3 the root's children, grandchildren and great-grandchildren are examined
        // and nothing deeper.
        if (name != s.title && !name.startsWith(s.title + QStringLiteral(" — "))) {
            if (depth > 1)
                FindUnder(s, w, depth - 1);
            continue;
        }
        Reply<xcb_get_geometry_reply_t> g{
            xcb_get_geometry_reply(s.c, xcb_get_geometry(s.c, w), nullptr)};
        // Geometry gives x and y relative to the parent (a frame, under a manager), so the origin
        // is translated to the root to get screen coordinates for ClickAt.
        Reply<xcb_translate_coordinates_reply_t> at{xcb_translate_coordinates_reply(
            s.c, xcb_translate_coordinates(s.c, w, s.root, 0, 0), nullptr)};
        // A window destroyed between the queries has no replies and is dropped.
        if (!g.p || !at.p)
            continue;
        s.found.push_back({w, name, QRect(at.p->dst_x, at.p->dst_y, g.p->width, g.p->height)});
    }
}

} // namespace

// Results come in the order of the tree walk, with each parent's children bottom to top as the
// server lists them.
std::vector<ScreenWindow> FindWindows(const QString& title)
{
    std::vector<ScreenWindow> found;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return found;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const TitleSearch search{c,     root, Atom(c, "_NET_WM_NAME"), Atom(c, "UTF8_STRING"),
                             title, found};
    FindUnder(search, root, kFrameDepth);
    xcb_disconnect(c);
    return found;
}

// Takes the first window of the first search that finds any; after the timeout the default
// ScreenWindow with id 0 is returned, which callers test.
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

// Waits up to kPatientWaitMs. A crash, a non-zero exit or a timeout counts as failure.
bool Xdotool(const QStringList& arguments)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), arguments);
    return p.waitForFinished(testing_support::kPatientWaitMs) &&
           p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// With geometry at (100, 50) and pos (700, 100), the pointer goes to (800, 150) on the screen.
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

// windowfocus --sync returns only once the focus has moved, so the keys do not reach the window
// that had it before.
bool SendKeys(const ScreenWindow& window, const QStringList& keys)
{
    return Xdotool({QStringLiteral("windowraise"), QString::number(window.id)}) &&
           Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                    QString::number(window.id)}) &&
           SendKeys(keys);
}

// Keys go 50 ms apart to whatever holds the keyboard, including a menu's grab.
bool SendKeys(const QStringList& keys)
{
    return Xdotool(
        QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("50")} + keys);
}

// The same raise and focus as SendKeys, then the text as typed characters, 50 ms apart.
bool TypeInto(const ScreenWindow& window, const QString& text)
{
    return Xdotool({QStringLiteral("windowraise"), QString::number(window.id)}) &&
           Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                    QString::number(window.id)}) &&
           Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"), text});
}

} // namespace xcbtest
