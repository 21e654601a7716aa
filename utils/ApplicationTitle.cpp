/*
 * Holds the title in a function-local static string. An empty title falls back to the application
 * name, which is read afresh on every call.
 */
#include "utils/ApplicationTitle.h"

#include <QCoreApplication>

namespace utils {

namespace {

QString& StoredTitle()
{
    static QString title;
    return title;
}

} // namespace

QString ApplicationTitle()
{
    const QString& title = StoredTitle();
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

void SetApplicationTitle(const QString& title)
{
    StoredTitle() = title;
}

} // namespace utils
