#pragma once
// The last resort of both programs' entries: an exception that nothing else caught is
// shown to the user (its message as text, the application's title as caption) and the
// program ends with a non-zero exit status, so that whoever started it sees the failure.

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>

namespace utils {

// Exit status of a program ended by an uncaught exception.
constexpr int kExitCodeOnException = 2;

// The class name of an exception ("scada::EDatabaseError"), for diagnostics.
QString ExceptionClassName(const std::exception& e);

// Shows the message box of an escaped exception (buttons OK and Cancel; the answer is
// not used). For an exception of unknown type the text is "Непредвиденная ошибка.".
void ShowEscapedException(const std::exception* e);

// Runs the entry's body; an escaping exception is shown and gives kExitCodeOnException.
int RunGuarded(const std::function<int()>& body);

// The programs' application object: an exception thrown from an event handler while the
// event loop runs is shown as RunGuarded does, and the loop ends with
// kExitCodeOnException (Qt cannot carry an exception through its event loop).
class TGuardedApplication : public QApplication
{
    Q_OBJECT
public:
    TGuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Whether an exception reached notify (the entry then ends with kExitCodeOnException
    // even when no event loop was running to be ended).
    bool ExceptionEscaped() const { return exceptionEscaped_; }

private:
    bool exceptionEscaped_ = false;
};

} // namespace utils
