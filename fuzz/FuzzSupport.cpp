#include "fuzz/FuzzSupport.h"

#include "platform/FileSync.h"
#include "utils/UserMessage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <memory>

namespace fuzz {

namespace {

// The application EnsureApplication made, if any. It is not a static object: Qt's own
// caches (fonts above all) are global objects made after it, so a static application would
// be destroyed after them at exit and could no longer free what they hold.
std::unique_ptr<QCoreApplication>& OwnApplication()
{
    static std::unique_ptr<QCoreApplication> app;
    return app;
}

} // namespace

void EnsureApplication(const ApplicationMaker& make)
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Quiet: a hostile file makes Qt's readers warn on every input.
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false");
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    if (make)
        OwnApplication() = make(argc, argv);
    else
        OwnApplication() = std::make_unique<QGuiApplication>(argc, argv);
    // Every file a target writes is scratch: waiting for the disk is no part of a reader.
    platform::SkipFileSync();
    // No one to ask: every question takes the answer Enter would give, without a word.
    utils::SetMessagePresenter([](const QString&, const QString&, int,
                                  utils::TMsgDlgButtons buttons,
                                  int) { return utils::MsgDlgDefaultResult(buttons); });
}

void EndApplication()
{
    OwnApplication().reset();
}

QString ScratchFolder()
{
    // In memory when the system offers it: the readers' own file syncs (saved settings,
    // state files) then cost nothing, and an input is a few milliseconds, not a disk wait.
    static const QString parent = [] {
        const QFileInfo shm(QStringLiteral("/dev/shm"));
        return shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    }();
    static QTemporaryDir dir(parent + QStringLiteral("/zuk-fuzz-XXXXXX"));
    return dir.path();
}

QString FreshFolder(const QString& name)
{
    QDir dir(ScratchFolder() + QLatin1Char('/') + name);
    dir.removeRecursively();
    QDir().mkpath(dir.path());
    return dir.path();
}

QString WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}

QByteArray Bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

std::vector<QByteArray> SplitParts(const QByteArray& input, int count)
{
    const QByteArray separator(kPartSeparator);
    std::vector<QByteArray> parts;
    qsizetype from = 0;
    while (int(parts.size()) < count - 1) {
        const qsizetype at = input.indexOf(separator, from);
        if (at < 0)
            break;
        parts.push_back(input.mid(from, at - from));
        from = at + separator.size();
    }
    parts.push_back(input.mid(from));
    parts.resize(size_t(count));
    return parts;
}

std::vector<QByteArray> SplitAll(const QByteArray& input)
{
    const QByteArray separator(kPartSeparator);
    std::vector<QByteArray> parts;
    qsizetype from = 0;
    for (qsizetype at; (at = input.indexOf(separator, from)) >= 0; from = at + separator.size())
        parts.push_back(input.mid(from, at - from));
    parts.push_back(input.mid(from));
    return parts;
}

QByteArray JoinParts(const std::vector<QByteArray>& parts)
{
    QByteArray joined;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            joined += kPartSeparator;
        joined += parts[i];
    }
    return joined;
}

uint8_t ByteReader::Byte()
{
    return pos_ < bytes_.size() ? uint8_t(bytes_[pos_++]) : 0;
}

QByteArray ByteReader::Take(int count)
{
    const QByteArray part = bytes_.mid(pos_, count);
    pos_ += part.size();
    return part;
}

QByteArray ByteReader::Rest()
{
    const QByteArray rest = bytes_.mid(pos_);
    pos_ = bytes_.size();
    return rest;
}

namespace {
volatile double sink = 0;
}

void Consume(double value)
{
    sink = sink + value;
}

void Consume(const QString& text)
{
    sink = sink + double(text.size());
}

} // namespace fuzz
