#pragma once
// Qt's own Russian texts for its standard dialogs and buttons (the colour dialog, the print
// dialogs, "OK"/"Cancel"), from the translations installed with Qt.

class QCoreApplication;
class QTranslator;

namespace utils {

// Installs Qt's Russian translation on `app` (which owns it); none when it was not found:
// a system without the translation file keeps Qt's English texts, silently.
QTranslator* LoadQtTranslations(QCoreApplication& app);

} // namespace utils
