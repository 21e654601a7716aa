#include "utils/ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace utils {

QTranslator* LoadQtTranslations(QCoreApplication& app)
{
    // qtbase_ru holds the texts of the widgets' dialogs and buttons; the program speaks
    // Russian whatever the system's locale.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_ru"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

} // namespace utils
