/*
 * Keeps the list of cultures in memory, sorted by Russian collation, starting from the built-in
 * defaults. Load replaces the list only after the whole file has been read, decoded from code page
 * 1251 and stripped of blank and repeated lines. Every change made through Add re-sorts the list.
 * Save writes the list back in the same code page with CRLF line ends through a temporary file.
 */
#include "workstation/model/CultureList.h"

#include "platform/RegularFile.h"

#include <QCollator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace ws {

// The defaults are taken as they stand and are not sorted here.
CultureList::CultureList() : items_(DefaultCultures()) {}

QStringList CultureList::DefaultCultures()
{
    return {QStringLiteral("Горох"),   QStringLiteral("Гречка"),       QStringLiteral("Кукуруза"),
            QStringLiteral("Овёс"),    QStringLiteral("Подсолнечник"), QStringLiteral("Пустой"),
            QStringLiteral("Пшеница"), QStringLiteral("Пшено"),        QStringLiteral("Рапс"),
            QStringLiteral("Рис"),     QStringLiteral("Рожь"),         QStringLiteral("Соя"),
            QStringLiteral("Фасоль"),  QStringLiteral("Шрот"),         QStringLiteral("Ячмень")};
}

QStringList CultureList::GrainClasses()
{
    return {QStringLiteral("1"), QStringLiteral("2"),
            QStringLiteral("3"), QStringLiteral("4"),
            QStringLiteral("5"), QStringLiteral("6"),
            QStringLiteral("А"), QStringLiteral("Б"),
            QStringLiteral("В"), QString()};
}

bool CultureList::Load(const QString& path, QString* error)
{
    QFile file(path);
    // A dangling symlink counts as present, so it reaches the open below and is reported as
    // unreadable instead of being taken for a missing file.
    if (!file.exists() && !QFileInfo(path).isSymLink())
        return false;
    const auto refuse = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    const QString name = QFileInfo(path).fileName();
    if (!platform::OpenRegularFile(file, QIODevice::ReadOnly))
        return refuse(QStringLiteral("Не удалось прочитать список культур из файла ") + name +
                      QStringLiteral("."));
    // A file that grew past the bound is refused whole, even if it grows while read.
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return refuse(QStringLiteral("Не удалось прочитать список культур из файла ") + name +
                      QStringLiteral("."));
    if (bytes.size() > kMaxFileSize)
        return refuse(QStringLiteral("Файл списка культур \"") + name +
                      QStringLiteral("\" слишком велик: список культур не бывает больше 64 КБ.\n"
                                     "Он не будет прочитан: проверьте или замените его."));
    QStringDecoder decode("windows-1251");
    const QString text = decode(bytes);
    QStringList items;
    QSet<QString> seen;
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Removing carriage returns lets files with CRLF and with LF line ends read the same.
        line.remove(QLatin1Char('\r'));
        // Whitespace-only lines are skipped, but kept lines are not trimmed, so " Рис" and "Рис"
        // both stay. Repeats are matched on exact text.
        if (!line.trimmed().isEmpty() && !seen.contains(line)) {
            seen.insert(line);
            items << line;
        }
    }
    items_ = items;
    Sort();
    return true;
}

bool CultureList::Save(const QString& path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QStringEncoder encode("windows-1251");
    for (const QString& item : items_) {
        const QByteArray line = encode(item + QStringLiteral("\r\n"));
        // Returning without commit discards the temporary file, so the old list file stays intact.
        if (file.write(line) != line.size())
            return false;
    }
    // Names with characters code page 1251 lacks set the encoder's error flag and make the save
    // fail without replacing the file.
    return !encode.hasError() && file.commit();
}

bool CultureList::Add(const QString& culture)
{
    const QString name = culture.trimmed();
    // The duplicate check is exact and case-sensitive, so "рис" can be added beside "Рис".
    if (name.isEmpty() || items_.contains(name))
        return false;
    items_ << name;
    Sort();
    return true;
}

bool CultureList::Remove(const QString& culture)
{
    // Matches the exact text and removes only the first occurrence.
    return items_.removeOne(culture);
}

void CultureList::Sort()
{
    QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The stable sort keeps names that compare equal without regard to case, such as "рис" and
    // "Рис", in their previous order.
    std::stable_sort(items_.begin(), items_.end(), [&collator](const QString& a, const QString& b) {
        return collator.compare(a, b) < 0;
    });
}

} // namespace ws
