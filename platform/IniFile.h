#pragma once
// The programs' settings file (Norvell.ini) with the rules of Windows private-profile
// files: "[Section]" headers, "key=value" lines, ";" comment lines, section and key names
// compared without regard to case, the first of duplicate sections or keys wins, and
// whitespace around names and values ignored. A value enclosed in a matching pair of
// single or double quotes is read without them. The text is in code page 1251.
//
// Every read sees the file as it is on disk: a change made by another IniFile object or
// another program is seen by the next read. The file is parsed once per change, not per
// read: the parsed file is kept (for the whole process, by path) while the file's size,
// times and identity stay the same, and lookups go through an index of its sections and
// keys. A missing or unreadable file reads as empty; so does a file larger than
// kMaxFileSize, which no settings file could need (OversizeText says so).
// A write changes only the one line it concerns and keeps every other byte of the file;
// it goes through a temporary file and a rename. Writes return false when the file could
// not be written, when an existing file could not be read (writing would lose its other
// keys), or when a name or value cannot be stored in the format (a line break, an "=" in
// a key, a "]" in a section name).

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace platform {

class IniFile
{
public:
    // Far above any real settings file (a few kilobytes); a larger file is refused.
    static constexpr qint64 kMaxFileSize = 1 << 20;

    explicit IniFile(QString path);

    const QString& Path() const { return path_; }

    // Empty when the file is missing or of a sane size; else the message that the file is
    // too large to be a settings file and is not used.
    QString OversizeText() const;
    // Empty when the file is missing or can be read; else the message that it is there
    // but cannot be read (no read rights, not a plain file), so that its keys are not
    // silently replaced by their defaults.
    QString UnreadableText() const;

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    // Decimal with an optional sign, or hexadecimal as "$1F" or "0x1F".
    int ReadInteger(const QString& section, const QString& key, int def) const;
    // An integer value; non-zero is true.
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    // Decimal comma ("1,5") or point.
    double ReadFloat(const QString& section, const QString& key, double def) const;

    // True when the section holds at least one key (a bare header does not count).
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    // Key names of the section in file order, as spelled in the file.
    QStringList ReadSection(const QString& section) const;

    bool WriteString(const QString& section, const QString& key, const QString& value);
    bool WriteInteger(const QString& section, const QString& key, int value);
    bool WriteBool(const QString& section, const QString& key, bool value); // 1 or 0
    bool WriteFloat(const QString& section, const QString& key, double value);

    // Removes every section of that name with all its lines.
    bool EraseSection(const QString& section);
    // Removes every line of that key from the section.
    bool DeleteKey(const QString& section, const QString& key);

    // Value conversions of the reads and writes above.
    static std::optional<int> ParseInteger(const QString& text);
    static std::optional<double> ParseFloat(const QString& text);
    // Shortest text that reads back as the same number, with a decimal comma.
    static QString FormatFloat(double value);

private:
    QString path_;
};

} // namespace platform
