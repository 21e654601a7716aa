// Qt's own dialogs and standard buttons read in Russian once the translation is loaded.

#include "utils/ui/QtTranslations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

TEST(QtTranslations, StandardButtonsAndTheColourDialogReadInRussian)
{
    // The translation file is looked up in Qt's translations path. When it is absent, the loader
    // must return nullptr and the test is skipped.
    const QString file =
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ru.qm");
    QTranslator* translator = utils::LoadQtTranslations(*qApp);
    if (!QFile::exists(file)) {
        EXPECT_EQ(translator, nullptr);
        GTEST_SKIP() << "no " << file.toStdString() << " (qt6-translations-l10n)";
    }
    ASSERT_NE(translator, nullptr);
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
    EXPECT_EQ(QCoreApplication::translate("QColorDialog", "&Basic colors"),
              QStringLiteral("&Основные цвета"));
    // The test removes and deletes the translator itself, so later tests run untranslated.
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

} // namespace
