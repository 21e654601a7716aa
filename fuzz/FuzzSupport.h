#pragma once
// Shared by the fuzz targets: one application object for the whole run (offscreen, so
// pictures and painters work without a display), a scratch folder that lives as long as
// the process, and the split of one input into the several files a target reads.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QCoreApplication;

namespace fuzz {

// Makes the application object from the process's arguments.
using ApplicationMaker = std::function<std::unique_ptr<QCoreApplication>(int& argc, char** argv)>;

// Creates the application object on the first call: a QGuiApplication, enough for
// pictures and painters, or what `make` makes (a target with widgets makes a QApplication,
// see FuzzWidgets.h); from then on files are not synced to the disk (they are all scratch).
void EnsureApplication(const ApplicationMaker& make = {});
// Destroys that application object, while Qt's global caches it frees still exist; a
// driver that returns from main calls it last.
void EndApplication();

// A folder of this process (in /dev/shm when there is one), removed when the process
// ends.
QString ScratchFolder();
// A fresh empty folder inside the scratch folder (its earlier contents removed).
QString FreshFolder(const QString& name);
// Writes bytes to a file, replacing it; returns its path.
QString WriteFile(const QString& path, const QByteArray& bytes);

// The input as bytes.
QByteArray Bytes(const uint8_t* data, size_t size);

// Several files in one input: the parts are separated by kPartSeparator. Missing parts
// are empty; text after the last expected part belongs to it.
inline constexpr char kPartSeparator[] = "\n#ZUKPART#\n";
std::vector<QByteArray> SplitParts(const QByteArray& input, int count);
// Every part, however many there are.
std::vector<QByteArray> SplitAll(const QByteArray& input);
QByteArray JoinParts(const std::vector<QByteArray>& parts);

// Reads small numbers off the front of the input, then hands out what remains; running
// past the end gives zeros.
class ByteReader
{
public:
    explicit ByteReader(QByteArray bytes) : bytes_(std::move(bytes)) {}
    bool AtEnd() const { return pos_ >= bytes_.size(); }
    uint8_t Byte();
    QByteArray Take(int count);
    QByteArray Rest();

private:
    QByteArray bytes_;
    qsizetype pos_ = 0;
};

// Keeps a value alive so the compiler cannot drop the reading that produced it.
void Consume(double value);
void Consume(const QString& text);

} // namespace fuzz
