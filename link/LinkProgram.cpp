/*
 * Starts the link program once and runs its event loop. It returns 0 at once if a window with the
 * link title already exists, or if the presence listener cannot listen. Otherwise it builds the
 * interface form and the synoptic form, routes a WM_CLOSE message received through the presence to
 * FormClose, and runs the loop. Any std::exception that escapes is shown in an error dialog
 * captioned with the exception's class name, and 0 is returned.
 */
#include "link/LinkProgram.h"

#include "link/LinkFormRules.h"
#include "link/SynopticForm.h"
#include "link/ZUKInterfaceForm.h"
#include "platform/WindowPresence.h"
#include "utils/MsgDlg.h"

#include <QApplication>
#include <QDir>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace zuk {

// Gives the dynamic type's name demangled when __cxa_demangle reports status 0, else the raw
// mangled name; the unique_ptr frees the returned buffer with std::free.
QString ExceptionClassName(const std::exception& e)
{
    const char* raw = typeid(e).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
    return QString::fromUtf8(status == 0 && demangled ? demangled.get() : raw);
}

int RunLinkProgram(QApplication& app)
{
    try {
        if (platform::WindowExists(kLinkTitle))
            return 0;
        QGuiApplication::setApplicationDisplayName(kLinkTitle);
        // The program ends by its own rules (FormClose), not when its last window hides.
        app.setQuitOnLastWindowClosed(false);

        platform::WindowPresence presence(kLinkTitle);
        // Another instance took the title between the check and here.
        if (!presence.isListening())
            return 0;

        TZUKInterfaceForm form(QDir::currentPath());
        // The two forms refer to each other and both live on this stack frame until app.exec
        // returns.
        TSynopticForm synoptic(form);
        form.SetSynopticForm(&synoptic);
        QObject::connect(&presence, &platform::WindowPresence::messageReceived, &form,
                         [&form](quint32 message) {
                             if (message == platform::WM_CLOSE)
                                 form.FormClose();
                         });
        form.FormCreate();
        form.show();
        return app.exec();
    } catch (const std::exception& e) {
        utils::MsgDlgCaption(ExceptionClassName(e), QString::fromUtf8(e.what()), utils::mtError,
                             utils::mbOKCancel);
        return 0;
    }
}

} // namespace zuk
