/*
 * Builds the names of a saved pair of report-base copies from a save time, recovers a pair from a
 * chosen file's name, and performs the copy. MakeReportCopyNames and ParseReportCopyName both
 * yield a ReportCopyPair, a folder plus a shared suffix. TmaxPath, TLmaxPath and TimeText are all
 * derived from that pair. CopyReportPair copies both sources to those paths, Tmax first, checks
 * each copy byte for byte, and removes what it wrote when either step fails.
 */
#include "workstation/model/ReportCopies.h"

#include "components/scada/RBFormat.h"
#include "platform/DateTime.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace ws {

QString ReportCopyPair::TmaxPath() const
{
    return QDir(Folder).filePath(QStringLiteral("Tmax") + Suffix + QStringLiteral(".rbf"));
}

QString ReportCopyPair::TLmaxPath() const
{
    return QDir(Folder).filePath(QStringLiteral("TLmax") + Suffix + QStringLiteral(".rbf"));
}

QString ReportCopyPair::TimeText() const
{
    // "_XXXXXXXX_dd-mm-yy_hh-mm" -> "dd/mm/yy hh:mm"
    QString text = Suffix.right(14);
    // A suffix shorter than the 14 characters "dd-mm-yy_hh-mm" gives an empty text. Otherwise the
    // separators at indexes 2, 5, 8 and 11 are replaced, so "dd-mm-yy_hh-mm" becomes "dd/mm/yy
    // hh:mm".
    if (text.size() != 14)
        return {};
    text[2] = QLatin1Char('/');
    text[5] = QLatin1Char('/');
    text[8] = QLatin1Char(' ');
    text[11] = QLatin1Char(':');
    return text;
}

ReportCopyPair MakeReportCopyNames(const QString& folder, double dateTime)
{
    const uint32_t stamp = scada::RBTimeStamp(dateTime);
    const QDateTime local = platform::ToQDateTime(dateTime);
    ReportCopyPair pair;
    pair.Folder = folder;
    // The stamp is zero-padded to 8 hexadecimal digits and upper-cased, so a stamp of 0x1A2B gives
    // "_00001A2B_". The local time then follows.
    pair.Suffix = QStringLiteral("_%1_").arg(stamp, 8, 16, QLatin1Char('0')).toUpper() +
                  local.toString(QStringLiteral("dd-MM-yy_HH-mm"));
    return pair;
}

std::optional<ReportCopyPair> ParseReportCopyName(const QString& path)
{
    // The capture group keeps the leading underscore, so Suffix has the same form that
    // MakeReportCopyNames produces. The match ignores case, and hexadecimal digits are kept as
    // written.
    static const QRegularExpression pattern(
        QStringLiteral(
            "^(?:Tmax|TLmax)(_[0-9A-Fa-f]{8}_\\d\\d-\\d\\d-\\d\\d_\\d\\d-\\d\\d)\\.rbf$"),
        QRegularExpression::CaseInsensitiveOption);
    // Only the file name is matched, so underscores in the folder part cannot confuse the pattern.
    // Folder comes from the path of the chosen file.
    const QFileInfo info(path);
    const QRegularExpressionMatch match = pattern.match(info.fileName());
    if (!match.hasMatch())
        return std::nullopt;
    ReportCopyPair pair;
    pair.Folder = info.path();
    pair.Suffix = match.captured(1);
    return pair;
}

namespace {

// True when `copy` holds exactly the bytes of `source`.
bool SameContents(const QString& source, const QString& copy)
{
    // Comparing sizes first settles most differences without reading. Two empty files compare
    // equal because atEnd is already true.
    QFile a(source), b(copy);
    if (!platform::OpenRegularFile(a, QIODevice::ReadOnly) ||
        !platform::OpenRegularFile(b, QIODevice::ReadOnly) || a.size() != b.size())
        return false;
    // Both files are read in 1 MiB blocks in lockstep, which is valid because their sizes are
    // already known to be equal.
    constexpr qint64 block = 1 << 20;
    while (!a.atEnd()) {
        if (a.read(block) != b.read(block))
            return false;
    }
    return true;
}

bool CopyOne(const QString& source, const QString& target)
{
    // A named pipe in the base's place would hold the copy up for good.
    if (!platform::IsRegularFile(source))
        return false;
    // QFile::copy fails when the target exists, so an older file of the same name is removed
    // first.
    if (QFileInfo::exists(target) && !QFile::remove(target))
        return false;
    return QFile::copy(source, target) && SameContents(source, target);
}

} // namespace

QString CopyReportPair(const QString& tmaxSource, const QString& tlmaxSource,
                       const ReportCopyPair& names)
{
    const QString first = names.TmaxPath();
    const QString second = names.TLmaxPath();
    if (!CopyOne(tmaxSource, first)) {
        // A partly written first copy is removed, leaving nothing of the pair behind.
        QFile::remove(first);
        return QStringLiteral("Не удалось создать файл отчёта:\n") + first;
    }
    if (!CopyOne(tlmaxSource, second)) {
        QFile::remove(second);
        // When the second copy fails, the first copy is removed as well, so no lone half of the
        // pair remains.
        QFile::remove(first);
        return QStringLiteral("Не удалось создать файл отчёта:\n") + second;
    }
    return {};
}

} // namespace ws
