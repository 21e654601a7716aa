#include "utils/ui/ProgramGuard.h"

#include "utils/ApplicationTitle.h"
#include "utils/ui/MsgDlg.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace utils {

QString ExceptionClassName(const std::exception& e)
{
    const char* raw = typeid(e).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
    return QString::fromUtf8(status == 0 && demangled ? demangled.get() : raw);
}

void ShowEscapedException(const std::exception* e)
{
    // The user is told what happened under the program's own title; the name of the
    // exception's class says nothing to a dispatcher.
    const QString title = ApplicationTitle();
    const QString caption = title.isEmpty() ? QStringLiteral("Ошибка") : title;
    const QString text =
        e ? QString::fromUtf8(e->what()) : QStringLiteral("Непредвиденная ошибка.");
    MsgDlgCaption(caption, text, mtError, mbOKCancel);
}

int RunGuarded(const std::function<int()>& body)
{
    try {
        return body();
    } catch (const std::exception& e) {
        ShowEscapedException(&e);
    } catch (...) {
        ShowEscapedException(nullptr);
    }
    return kExitCodeOnException;
}

TGuardedApplication::TGuardedApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Every message of the program's plain code goes to the message dialog.
    InstallMessageDialog();
}

bool TGuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ShowEscapedException(&e);
    } catch (...) {
        ShowEscapedException(nullptr);
    }
    exceptionEscaped_ = true;
    exit(kExitCodeOnException);
    return false;
}

} // namespace utils
