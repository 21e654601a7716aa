#pragma once
// A private X server (Xvfb) for one test program: started on a free display number that
// the server picks itself (-displayfd), so that parallel test runs never share a screen,
// and stopped with the program (also when the program dies: the server gets SIGTERM
// when its parent goes).

#include <string>
#include <sys/types.h>

namespace xcbtest {

class XvfbServer
{
public:
    // Starts the server; Display() is empty and Error() says why when it did not start.
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":N", to be set as DISPLAY.
    const std::string& Display() const { return display_; }
    const std::string& Error() const { return error_; }

private:
    pid_t pid_ = -1;
    std::string display_;
    std::string error_;
};

} // namespace xcbtest
