/*
 * Keeps the dialog mode, sink and hook in file-scope globals and decides on each call of
 * RunModalDialog whether a dialog is scripted by the hook, shown modally, or answered with its
 * default result after its text goes to the sink. The setters may be called at any time and take
 * effect for the next dialog run.
 */
#include "utils/ui/DialogMode.h"

#include "utils/ui/ModalStacking.h"

#include <QApplication>
#include <QDialog>

#include <cstdio>

namespace utils {

namespace {

MessageDialogMode g_mode = MessageDialogMode::Automatic;
NonInteractiveSink g_sink;
ModalDialogHook g_hook;

bool HeadlessPlatform()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal") ||
           qgetenv("ZUK_NONINTERACTIVE") == "1";
}

} // namespace

void SetMessageDialogMode(MessageDialogMode mode)
{
    g_mode = mode;
}

bool IsNonInteractive()
{
    // Widgets cannot be shown without a widget application object.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return true;
    // An explicit mode overrides platform detection only once a QApplication exists: the check
    // above wins in every mode.
    switch (g_mode) {
    case MessageDialogMode::Interactive:
        return false;
    case MessageDialogMode::NonInteractive:
        return true;
    case MessageDialogMode::Automatic:
        break;
    }
    return HeadlessPlatform();
}

void SetNonInteractiveSink(NonInteractiveSink sink)
{
    g_sink = std::move(sink);
}

void SetModalDialogHook(ModalDialogHook hook)
{
    g_hook = std::move(hook);
}

void WriteNonInteractive(const QString& text)
{
    if (g_sink) {
        g_sink(text);
        return;
    }
    // The default sink writes the text as UTF-8 plus one line feed and flushes at once, so each
    // answered dialog shows up immediately.
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

int RunModalDialog(QDialog& dialog, int defaultResult, const QString& text)
{
    // The hint is applied before the hook and non-interactive branches, so a hooked dialog carries
    // the same window flags a shown one would.
    KeepModalAboveStayOnTop(dialog);
    if (g_hook)
        return g_hook(dialog);
    if (IsNonInteractive()) {
        WriteNonInteractive(text);
        return defaultResult;
    }
    return dialog.exec();
}

} // namespace utils
