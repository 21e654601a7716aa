// Report-base file routines on local files and on a file server that is not connected,
// and the file server's DCOM choice, which this system cannot serve.
#include "components/scada/FileServer.h"
#include "components/scada/DatabaseError.h"
#include "support/FileBytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace scada;

namespace {

// Returns the EDatabaseError message the call throws, or an empty string when it throws nothing;
// any other exception passes through.
QString ErrorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const EDatabaseError& e) {
        return e.message();
    }
    return {};
}

// DCOM is the default protocol. Connecting first fails for want of a computer name; with a name it
// still fails with an error that mentions DCOM, and the server stays disconnected.
TEST(FileServer, DcomAsksForTheComputerNameFirst)
{
    TFileServer server;
    EXPECT_EQ(server.Protocol(), spDCOM);
    EXPECT_EQ(ErrorOf([&] { server.SetConnected(true); }),
              QStringLiteral("Не установлено имя ПЭВМ с файл-сервером !"));
    server.SetComputerName(QStringLiteral("archive"));
    const QString error = ErrorOf([&] { server.SetConnected(true); });
    EXPECT_TRUE(error.contains(QStringLiteral("DCOM"))) << error.toStdString();
    EXPECT_FALSE(server.Connected());
}

// For both protocols, each operation on a server that is not connected throws its own message,
// except close, which throws nothing.
TEST(FileServer, DisconnectedServerFailsEveryOperation)
{
    for (TServerProtocol protocol : {spDCOM, spTCP_IP}) {
        TFileServer server;
        server.SetProtocol(protocol);
        char buffer[4] = {};
        EXPECT_EQ(ErrorOf([&] { RBFileOpen(QStringLiteral("a.dat"), 0x42, &server); }),
                  QStringLiteral("Ошибка окрытия файла базы отчёта \"a.dat\"!"));
        EXPECT_EQ(ErrorOf([&] { RBFileRead(1, buffer, 4, &server); }),
                  QStringLiteral("Ошибка при чтении файла базы отчёта!"));
        EXPECT_EQ(ErrorOf([&] { RBFileWrite(1, buffer, 4, &server); }),
                  QStringLiteral("Ошибка при записи в файл базы отчёта!"));
        EXPECT_EQ(ErrorOf([&] { RBFileSeek(1, 0, 0, &server); }),
                  QStringLiteral("Ошибка позиционирования файла базы отчёта!"));
        EXPECT_EQ(ErrorOf([&] { RBFileClose(1, &server); }), QString());
    }
}

// Opening a file that does not exist fails. On ten bytes, a seek of -3 from origin 2 (the end)
// gives 7. Writing five bytes there overwrites 7..9 and extends the file to 12, so a 32-byte read
// returns 12 without error. The handle fails once closed.
TEST(FileServer, LocalFilesWithoutServer)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.dat"));
    EXPECT_EQ(ErrorOf([&] { RBFileOpen(path, 0x42, nullptr); }),
              QStringLiteral("Ошибка окрытия файла базы отчёта \"%1\"!").arg(path));
    ASSERT_NO_FATAL_FAILURE(testsupport::WriteFileBytes(path, "0123456789"));
    const int handle = RBFileOpen(path, 0x42, nullptr);
    EXPECT_EQ(RBFileSeek(handle, -3, 2, nullptr), 7);
    EXPECT_EQ(RBFileWrite(handle, "ABCDE", 5, nullptr), 5);
    EXPECT_EQ(RBFileSeek(handle, 0, 0, nullptr), 0);
    char back[32] = {};
    EXPECT_EQ(RBFileRead(handle, back, 32, nullptr), 12) << "a short read is no error";
    EXPECT_EQ(QByteArray(back, 12), QByteArray("0123456ABCDE"));
    RBFileClose(handle, nullptr);
    EXPECT_EQ(ErrorOf([&] { RBFileRead(handle, back, 1, nullptr); }),
              QStringLiteral("Ошибка при чтении файла базы отчёта!"));
}

} // namespace
