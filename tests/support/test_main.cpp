// Entry of every test program: a Qt application object exists for the whole run, so
// timers, nested event loops, local sockets and widgets work inside the tests. Widgets
// render on the offscreen platform unless another one is asked for. Messages of plain
// code go to the message dialog, as in the programs. Each test starts with the application
// loop reset, so a form ended by an earlier test leaves later waits working.
#include "support/ApplicationLoopReset.h"
#include "utils/ui/MsgDlg.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    utils::InstallMessageDialog();
    ::testing::InitGoogleTest(&argc, argv);
    testing_support::ResetApplicationLoopBeforeEachTest();
    return RUN_ALL_TESTS();
}
