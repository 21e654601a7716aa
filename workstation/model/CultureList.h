#pragma once
// The list of cultures the object properties offer: sorted as a Russian reader expects,
// kept in "Cultures.dat" of the current directory (one culture per line, code page 1251)
// and saved back whenever it changes. Without the file the list is the default one.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace ws {

inline const QString kCulturesFileName = QStringLiteral("Cultures.dat");

class CultureList
{
public:
    CultureList();

    static QStringList DefaultCultures();
    // The classes offered beside a culture: "1".."6", "А", "Б", "В" and an empty one.
    static QStringList GrainClasses();

    const QStringList& Items() const { return items_; }
    int IndexOf(const QString& culture) const { return items_.indexOf(culture); }

    // A list file larger than this is not a culture list (a few hundred names of at most
    // 13 characters fill a few kilobytes); it is refused unread.
    static constexpr qint64 kMaxFileSize = 64 * 1024;

    // Reads the file; false (the list unchanged) when it does not exist, cannot be read or
    // is larger than kMaxFileSize. In the last two cases `error`, when given, gets the
    // message for the dispatcher; a missing file leaves it empty. Blank lines and repeated
    // names are skipped.
    bool Load(const QString& path, QString* error = nullptr);
    // Writes the list through a temporary file and a rename; false when it failed.
    bool Save(const QString& path) const;

    // Adds a trimmed, non-empty name not yet in the list, in its sorted place; false when
    // nothing was added.
    bool Add(const QString& culture);
    // Removes the entry; false when there is none.
    bool Remove(const QString& culture);

private:
    void Sort();

    QStringList items_;
};

} // namespace ws
