// Opening a serial device for exclusive use: what is refused and why, on a real
// pseudo-terminal and on files of the wrong kind.

#include "platform/SerialDevice.h"
#include "peers/PseudoTerminal.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

namespace {

using platform::SerialOpenError;

TEST(SerialDeviceTest, RefusesWhatIsNoTerminalAndSaysWhy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plain = dir.filePath("plain");
    {
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Each refused path comes with its expected error kind, errno-style code and an optional text
    // ending. The missing and empty paths give CannotOpen with ENOENT. Paths that exist but are no
    // terminal give NotTerminal with code 0.
    const struct
    {
        QString path;
        SerialOpenError::Kind kind;
        int code;
        QString text;
    } cases[] = {
        {QString(), SerialOpenError::CannotOpen, ENOENT, QString()},
        {dir.filePath("missing"), SerialOpenError::CannotOpen, ENOENT, QString()},
        {plain, SerialOpenError::NotTerminal, 0, QStringLiteral("not a character device")},
        {QStringLiteral("/dev/null"), SerialOpenError::NotTerminal, 0,
         QStringLiteral("not a terminal")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        SerialOpenError error;
        EXPECT_EQ(platform::OpenSerialDevice(c.path, &error), -1);
        EXPECT_EQ(error.kind, c.kind);
        EXPECT_EQ(error.code, c.code);
        // Every error text starts with the path and ": ". For the empty path it starts with ": "
        // alone.
        EXPECT_TRUE(error.text.startsWith(c.path + QStringLiteral(": ")))
            << error.text.toStdString();
        if (!c.text.isEmpty()) {
            EXPECT_TRUE(error.text.endsWith(c.text)) << error.text.toStdString();
        }
    }
}

TEST(SerialDeviceTest, ATerminalIsOpenedOnceAtATimeAndFreeAgainAfterItsClose)
{
    // A pseudo-terminal gives a real terminal device without hardware; its slave side's path is
    // the one opened.
    peers::PseudoTerminal line;
    ASSERT_TRUE(line.isOpen());
    const QString path = QString::fromStdString(line.slaveName());

    SerialOpenError error;
    const int first = platform::OpenSerialDevice(path, &error);
    ASSERT_GE(first, 0) << error.text.toStdString();
    EXPECT_EQ(error.kind, SerialOpenError::None);

    // A second open while the first descriptor is still open must fail with a nonzero code.
    EXPECT_EQ(platform::OpenSerialDevice(path, &error), -1);
    EXPECT_EQ(error.kind, SerialOpenError::CannotOpen);
    EXPECT_NE(error.code, 0);

    // Once closed, the same path opens again.
    platform::CloseSerialDevice(first);
    const int again = platform::OpenSerialDevice(path, &error);
    EXPECT_GE(again, 0) << error.text.toStdString();
    platform::CloseSerialDevice(again);
}

} // namespace
