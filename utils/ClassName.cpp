/*
 * Walks the object's meta-object chain from its own class up to the root. Each class name is
 * compared both in full and with its namespace stripped.
 */
#include "utils/ClassName.h"

#include <QMetaObject>
#include <QObject>

namespace utils {

bool InheritsFromName(const QObject* object, const QString& className)
{
    if (object == nullptr || className.isEmpty())
        return false;
    for (const QMetaObject* meta = object->metaObject(); meta; meta = meta->superClass()) {
        const QString full = QString::fromLatin1(meta->className());
        const qsizetype colons = full.lastIndexOf(QLatin1String("::"));
        const QString bare = colons < 0 ? full : full.mid(colons + 2);
        if (full == className || bare == className)
            return true;
        // Only the root of the chain also answers to TObject, and only after its own name failed
        // to match.
        if (meta->superClass() == nullptr)
            return className == QLatin1String("TObject");
    }
    return false;
}

} // namespace utils
