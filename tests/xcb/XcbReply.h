#pragma once
// Small pieces for asking the test's X server directly: a reply freed with its scope and
// an atom by name.

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace xcbtest {

template <typename T> struct Reply
{
    T* p;
    ~Reply() { std::free(p); }
};

inline xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    Reply<xcb_intern_atom_reply_t> r{xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr)};
    return r.p ? r.p->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace xcbtest
