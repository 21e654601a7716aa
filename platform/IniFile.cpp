#include "platform/IniFile.h"

#include "platform/Cp1251.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>

#include <QHash>

#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace platform {

namespace {

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// One line of the file with its own line end ("\r\n", "\n", or none for a last line
// without one), so that untouched lines are written back exactly as they were.
struct Line
{
    QString text;
    QString end;
};

// Name of a "[Section]" header line; nothing for other lines.
std::optional<QString> HeaderName(const QString& text)
{
    const QString t = text.trimmed();
    if (!t.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = t.indexOf(u']');
    return t.mid(1, close < 0 ? -1 : close - 1).trimmed();
}

// Key and value of a "key=value" line; nothing for headers, comments and other lines.
struct KeyValue
{
    QString key;
    QString value;
    qsizetype equals = 0; // position of "=" in the line
};

std::optional<KeyValue> ParseKeyLine(const QString& text)
{
    const QString t = text.trimmed();
    if (t.startsWith(u';') || t.startsWith(u'['))
        return std::nullopt;
    const qsizetype equals = text.indexOf(u'=');
    if (equals < 0)
        return std::nullopt;
    KeyValue kv{text.left(equals).trimmed(), text.mid(equals + 1).trimmed(), equals};
    if (kv.key.isEmpty())
        return std::nullopt;
    return kv;
}

QString Unquote(const QString& value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

// The whole file as lines, with the lookups that reads and writes share.
class Document
{
public:
    // False when the file exists but cannot be read; the document is then empty.
    bool Load(const QString& path)
    {
        QFile file(path);
        if (!file.exists())
            return true;
        if (!OpenRegularFile(file, QIODevice::ReadOnly))
            return false;
        // A file that grew past the bound is refused whole, even if it grows while read.
        original_ = file.read(IniFile::kMaxFileSize + 1);
        if (original_.size() > IniFile::kMaxFileSize) {
            original_.clear();
            return false;
        }
        Split(FromCp1251(original_));
        return true;
    }

    bool Save(const QString& path) const
    {
        const QByteArray bytes = ToCp1251(Join());
        if (bytes == original_ && QFile::exists(path))
            return true;
        QSaveFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
               file.commit();
    }

    // Index of the first header of the section, or -1.
    int FindSection(const QString& section, int from = 0) const
    {
        for (int i = from; i < int(lines_.size()); ++i) {
            const auto name = HeaderName(lines_[i].text);
            if (name && SameName(*name, section))
                return i;
        }
        return -1;
    }

    // Index of the next header after `header`, or the line count.
    int SectionEnd(int header) const
    {
        int i = header + 1;
        while (i < int(lines_.size()) && !HeaderName(lines_[i].text))
            ++i;
        return i;
    }

    // Index of the first line of the key within the section at `header`, or -1.
    int FindKey(int header, const QString& key) const
    {
        for (int i = header + 1, end = SectionEnd(header); i < end; ++i) {
            const auto kv = ParseKeyLine(lines_[i].text);
            if (kv && SameName(kv->key, key))
                return i;
        }
        return -1;
    }

    std::optional<QString> Value(const QString& section, const QString& key) const
    {
        const int header = FindSection(section);
        const int line = header < 0 ? -1 : FindKey(header, key);
        if (line < 0)
            return std::nullopt;
        return Unquote(ParseKeyLine(lines_[line].text)->value);
    }

    QStringList Keys(const QString& section) const
    {
        QStringList keys;
        const int header = FindSection(section);
        if (header < 0)
            return keys;
        for (int i = header + 1, end = SectionEnd(header); i < end; ++i) {
            const auto kv = ParseKeyLine(lines_[i].text);
            if (kv && !keys.contains(kv->key, Qt::CaseInsensitive))
                keys.append(kv->key);
        }
        return keys;
    }

    void Set(const QString& section, const QString& key, const QString& value)
    {
        const int header = FindSection(section);
        if (header < 0) {
            if (!lines_.empty() && !lines_.back().text.trimmed().isEmpty())
                Insert(int(lines_.size()), QString());
            Insert(int(lines_.size()), u'[' + section + u']');
            Insert(int(lines_.size()), key + u'=' + value);
            return;
        }
        const int line = FindKey(header, key);
        if (line >= 0) {
            // Keep the key as spelled in the file, the "=" and the spaces after it.
            QString& text = lines_[line].text;
            qsizetype keep = ParseKeyLine(text)->equals + 1;
            while (keep < text.size() && (text.at(keep) == u' ' || text.at(keep) == u'\t'))
                ++keep;
            text = text.left(keep) + value;
            return;
        }
        // After the section's last line of content, before any blank lines or comments
        // that lead into the next section.
        int at = header + 1;
        for (int i = header + 1, end = SectionEnd(header); i < end; ++i) {
            const QString t = lines_[i].text.trimmed();
            if (!t.isEmpty() && !t.startsWith(u';'))
                at = i + 1;
        }
        Insert(at, key + u'=' + value);
    }

    void EraseSection(const QString& section)
    {
        for (int header = FindSection(section); header >= 0; header = FindSection(section))
            lines_.erase(lines_.begin() + header, lines_.begin() + SectionEnd(header));
    }

    void DeleteKey(const QString& section, const QString& key)
    {
        const int header = FindSection(section);
        if (header < 0)
            return;
        for (int line = FindKey(header, key); line >= 0; line = FindKey(header, key))
            lines_.erase(lines_.begin() + line);
    }

    const std::vector<Line>& Lines() const { return lines_; }

private:
    void Split(const QString& text)
    {
        bool sawLineEnd = false;
        qsizetype start = 0;
        while (start < text.size()) {
            const qsizetype nl = text.indexOf(u'\n', start);
            if (nl < 0) {
                lines_.push_back({text.mid(start), QString()});
                break;
            }
            const bool crlf = nl > start && text.at(nl - 1) == u'\r';
            const qsizetype textEnd = crlf ? nl - 1 : nl;
            lines_.push_back({text.mid(start, textEnd - start), crlf ? "\r\n" : "\n"});
            if (!sawLineEnd) // new lines follow the file's first line end
                newline_ = lines_.back().end;
            sawLineEnd = true;
            start = nl + 1;
        }
    }

    QString Join() const
    {
        QString text;
        for (const Line& line : lines_)
            text += line.text + line.end;
        return text;
    }

    void Insert(int at, const QString& text)
    {
        // A last line without a line end gets one when a line follows it.
        if (at == int(lines_.size()) && at > 0 && lines_.back().end.isEmpty())
            lines_.back().end = newline_;
        lines_.insert(lines_.begin() + at, Line{text, newline_});
    }

    std::vector<Line> lines_;
    QString newline_ = QStringLiteral("\r\n"); // of a new file
    QByteArray original_;
};

// The values and key names of a parsed file by section, for lookups without a scan.
// Only the first section of a name counts, and in it the first line of a key, as the
// profile rules read them.
class IniIndex
{
public:
    explicit IniIndex(const Document& doc)
    {
        Section* current = nullptr;
        for (const Line& line : doc.Lines()) {
            if (const auto name = HeaderName(line.text)) {
                const QString folded = name->toCaseFolded();
                current = sections_.contains(folded) ? nullptr : &sections_[folded];
                continue;
            }
            const auto kv = current ? ParseKeyLine(line.text) : std::nullopt;
            if (!kv)
                continue;
            const QString folded = kv->key.toCaseFolded();
            if (current->values.contains(folded))
                continue;
            current->values.insert(folded, Unquote(kv->value));
            current->keys.append(kv->key);
        }
    }

    std::optional<QString> Value(const QString& section, const QString& key) const
    {
        const auto s = sections_.constFind(section.toCaseFolded());
        if (s == sections_.cend())
            return std::nullopt;
        const auto v = s->values.constFind(key.toCaseFolded());
        if (v == s->values.cend())
            return std::nullopt;
        return *v;
    }

    QStringList Keys(const QString& section) const
    {
        return sections_.value(section.toCaseFolded()).keys;
    }

private:
    struct Section
    {
        QHash<QString, QString> values; // by case-folded key
        QStringList keys;               // in file order, as spelled
    };
    QHash<QString, Section> sections_; // by case-folded name
};

// What identifies one state of a file on disk: a write in place changes its size or
// times, a replacement by rename its identity.
struct FileStamp
{
    bool exists = false;
    quint64 device = 0, inode = 0;
    qint64 size = 0;
    qint64 modified = 0, changed = 0; // ns

    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const QString& path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {true,
            quint64(st.st_dev),
            quint64(st.st_ino),
            qint64(st.st_size),
            qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
            qint64(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec};
}

// Parsed files of the process by path, each kept while its stamp holds. Start-up reads
// hundreds of keys through short-lived IniFile objects: the file is parsed once.
class ParsedFiles
{
public:
    std::shared_ptr<const IniIndex> Get(const QString& path)
    {
        // The stamp is taken before the file is read: a change during the read gives a
        // new stamp, so the next read parses again.
        const FileStamp stamp = StampOf(path);
        std::lock_guard lock(mutex_);
        const auto it = files_.constFind(path);
        if (it != files_.cend() && it->stamp == stamp)
            return it->index;
        Document doc;
        doc.Load(path);
        if (files_.size() >= kMaxFiles)
            files_.clear();
        auto index = std::make_shared<const IniIndex>(doc);
        files_.insert(path, Entry{stamp, index});
        return index;
    }

    void Forget(const QString& path)
    {
        std::lock_guard lock(mutex_);
        files_.remove(path);
    }

private:
    static constexpr qsizetype kMaxFiles = 16;
    struct Entry
    {
        FileStamp stamp;
        std::shared_ptr<const IniIndex> index;
    };
    std::mutex mutex_;
    QHash<QString, Entry> files_;
};

ParsedFiles& Parsed()
{
    static ParsedFiles files;
    return files;
}

bool HasLineBreak(const QString& s)
{
    return s.contains(u'\n') || s.contains(u'\r');
}

bool ValidSection(const QString& section)
{
    const QString t = section.trimmed();
    return !t.isEmpty() && !t.contains(u']') && !HasLineBreak(t);
}

bool ValidKey(const QString& key)
{
    const QString t = key.trimmed();
    return !t.isEmpty() && !t.contains(u'=') && !t.startsWith(u';') && !t.startsWith(u'[') &&
           !HasLineBreak(t);
}

template <typename Change> bool Modify(const QString& path, Change change)
{
    Document doc;
    if (!doc.Load(path))
        return false; // writing would replace a file whose other lines we could not read
    change(doc);
    const bool saved = doc.Save(path);
    Parsed().Forget(path);
    return saved;
}

bool IsHexDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s) {
        if (!c.isDigit() && !(c >= u'a' && c <= u'f') && !(c >= u'A' && c <= u'F'))
            return false;
    }
    return true;
}

} // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

QString IniFile::OversizeText() const
{
    const FileStamp stamp = StampOf(path_);
    if (!stamp.exists || stamp.size <= kMaxFileSize)
        return {};
    return QStringLiteral("Файл настроек \"") + path_ + QStringLiteral("\" слишком велик (") +
           QString::number(stamp.size) +
           QStringLiteral(" байт): файл настроек не бывает больше 1 МБ.\n"
                          "Он не будет прочитан: проверьте или замените его.");
}

QString IniFile::UnreadableText() const
{
    if (!StampOf(path_).exists)
        return {};
    QFile file(path_);
    QString why;
    if (OpenRegularFile(file, QIODevice::ReadOnly, &why))
        return {};
    return QStringLiteral("Файл настроек \"") + path_ + QStringLiteral("\" не читается (") + why +
           QStringLiteral(").\nПроверьте права доступа к нему.");
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    return Parsed().Get(path_)->Value(section.trimmed(), key.trimmed()).value_or(def);
}

int IniFile::ReadInteger(const QString& section, const QString& key, int def) const
{
    return ParseInteger(ReadString(section, key, QString())).value_or(def);
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double IniFile::ReadFloat(const QString& section, const QString& key, double def) const
{
    return ParseFloat(ReadString(section, key, QString())).value_or(def);
}

bool IniFile::SectionExists(const QString& section) const
{
    return !ReadSection(section).isEmpty();
}

bool IniFile::ValueExists(const QString& section, const QString& key) const
{
    return Parsed().Get(path_)->Value(section.trimmed(), key.trimmed()).has_value();
}

QStringList IniFile::ReadSection(const QString& section) const
{
    return Parsed().Get(path_)->Keys(section.trimmed());
}

bool IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    if (!ValidSection(section) || !ValidKey(key) || HasLineBreak(value))
        return false;
    return Modify(path_, [&](Document& doc) { doc.Set(section.trimmed(), key.trimmed(), value); });
}

bool IniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    return WriteString(section, key, QString::number(value));
}

bool IniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::WriteFloat(const QString& section, const QString& key, double value)
{
    return WriteString(section, key, FormatFloat(value));
}

bool IniFile::EraseSection(const QString& section)
{
    return Modify(path_, [&](Document& doc) { doc.EraseSection(section.trimmed()); });
}

bool IniFile::DeleteKey(const QString& section, const QString& key)
{
    return Modify(path_, [&](Document& doc) { doc.DeleteKey(section.trimmed(), key.trimmed()); });
}

std::optional<int> IniFile::ParseInteger(const QString& text)
{
    const QString t = text.trimmed();
    QStringView hex;
    if (t.startsWith(u'$'))
        hex = QStringView(t).mid(1);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        hex = QStringView(t).mid(2);
    if (!hex.isNull()) {
        // Up to 32 bits; "$FFFFFFFF" is -1 as in a 32-bit register.
        bool ok = false;
        const qulonglong v = IsHexDigits(hex) ? hex.toULongLong(&ok, 16) : 0;
        if (!ok || v > 0xFFFFFFFFull)
            return std::nullopt;
        return int(quint32(v));
    }
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    if (!decimal.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok, 10);
    if (!ok || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(v);
}

std::optional<double> IniFile::ParseFloat(const QString& text)
{
    static const QRegularExpression number(
        QStringLiteral("^[+-]?([0-9]+([.,][0-9]*)?|[.,][0-9]+)([eE][+-]?[0-9]+)?$"));
    QString t = text.trimmed();
    if (!number.match(t).hasMatch())
        return std::nullopt;
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString IniFile::FormatFloat(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest).replace(u'.', u',');
}

} // namespace platform
