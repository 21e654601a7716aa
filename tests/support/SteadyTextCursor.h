#pragma once
// Stops the text cursors blinking while it lives. A focused line edit (a spin box's field
// takes the focus as a form is shown) repaints its cursor, and every transparent widget
// behind it, twice a second: paints no test asked for, which fall into any count of paints
// a test makes once a loaded machine has made it slow enough.

#include <QApplication>

namespace testing_support {

class SteadyTextCursor
{
public:
    SteadyTextCursor() : savedFlashTime_(QApplication::cursorFlashTime())
    {
        QApplication::setCursorFlashTime(0);
    }
    ~SteadyTextCursor() { QApplication::setCursorFlashTime(savedFlashTime_); }
    SteadyTextCursor(const SteadyTextCursor&) = delete;
    SteadyTextCursor& operator=(const SteadyTextCursor&) = delete;

private:
    int savedFlashTime_;
};

} // namespace testing_support
