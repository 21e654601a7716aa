// Entry of the UI test group that runs on a real X server. Every run of the program gets
// a private Xvfb on a free display and the xcb platform, so modal dialogs really run their
// exec() and windows are really mapped, closed and focused. Listing the tests needs no
// server.
#include "support/ApplicationLoopReset.h"
#include "utils/ui/MsgDlg.h"
#include "xcb/XvfbServer.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char** argv)
{
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strncmp(argv[i], "--gtest_list_tests", 18) == 0;

    std::unique_ptr<xcbtest::XvfbServer> server;
    if (listing) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else {
        server = std::make_unique<xcbtest::XvfbServer>();
        if (server->Display().empty()) {
            std::fprintf(stderr, "%s\n", server->Error().c_str());
            return 1;
        }
        qputenv("DISPLAY", server->Display().c_str());
        qputenv("QT_QPA_PLATFORM", "xcb");
        // The dialogs of the programs run for real here, whatever the caller's environment.
        qunsetenv("ZUK_NONINTERACTIVE");
    }
    QApplication app(argc, argv);
    // Messages of plain code go to the message dialog, as in the programs.
    utils::InstallMessageDialog();
    ::testing::InitGoogleTest(&argc, argv);
    testing_support::ResetApplicationLoopBeforeEachTest();
    return RUN_ALL_TESTS();
}
