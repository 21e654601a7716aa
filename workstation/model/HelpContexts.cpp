/*
 * Stores help context numbers as a dynamic property on Qt objects and finds the nearest one by
 * walking up the parent chain. It also builds the path of a topic page and the message shown when
 * that page is missing. A context of 0 means none, so a control set to 0 defers to its parents.
 */
#include "workstation/model/HelpContexts.h"

#include <QDir>
#include <QObject>
#include <QVariant>

namespace ws {

void SetHelpContext(QObject* object, int context)
{
    if (object)
        object->setProperty(kHelpContextProperty, context);
}

int OwnHelpContext(const QObject* object)
{
    // A missing property converts to 0, the same as no context.
    return object ? object->property(kHelpContextProperty).toInt() : 0;
}

int FindHelpContext(const QObject* start)
{
    for (const QObject* o = start; o; o = o->parent()) {
        if (const int context = OwnHelpContext(o))
            return context;
    }
    return 0;
}

QString HelpFolder()
{
    return QDir::current().filePath(QStringLiteral("help"));
}

QString HelpTopicPath(const QString& folder, int context)
{
    // Example: context 110 gives "<folder>/110.html".
    return QDir(folder).filePath(QString::number(context) + QStringLiteral(".html"));
}

QString MissingHelpTopicText(int context, const QString& path)
{
    return QStringLiteral("Раздел справки %1 не установлен (нет файла %2).")
        .arg(context)
        .arg(QDir::toNativeSeparators(path));
}

} // namespace ws
