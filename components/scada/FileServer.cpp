#include "components/scada/FileServer.h"

#include "components/scada/DatabaseError.h"
#include "platform/FileReadAt.h"
#include "platform/FileStatus.h"
#include "platform/FileSync.h"
#include "platform/FileWriteAt.h"
#include "platform/RegularFile.h"

#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace scada {
namespace {

// Local files by handle; handles start at 1 so that a negative result is a failure.
// Tables of different threads may open and close files at the same time (a viewer reads a
// large report base in the background): the table of handles is guarded. A handle itself
// belongs to one table and is used by that table's thread only.
//
// Bare descriptors, unbuffered (another table on the same file may write between our
// reads): a report base written to a table kept closed is opened for every row, and a
// file object would ask for the file's times at each opening, which makes the row's
// syncs write the inode as well.
class LocalFiles
{
public:
    int open(const QString& name)
    {
        const int fd = platform::OpenRegularDescriptor(name, QIODevice::ReadWrite);
        if (fd < 0)
            return -1;
        const std::lock_guard lock(mutex_);
        const int handle = next_++;
        files_[handle] = fd;
        return handle;
    }
    // The descriptor of a handle, -1 for one not open.
    int find(int handle)
    {
        const std::lock_guard lock(mutex_);
        auto it = files_.find(handle);
        return it == files_.end() ? -1 : it->second;
    }
    void close(int handle)
    {
        int fd = -1;
        {
            const std::lock_guard lock(mutex_);
            auto it = files_.find(handle);
            if (it == files_.end())
                return;
            fd = it->second;
            files_.erase(it);
        }
        ::close(fd);
    }

private:
    std::mutex mutex_;
    std::map<int, int> files_;
    int next_ = 1;
};

LocalFiles& Local()
{
    static LocalFiles files;
    return files;
}

// Sequential reads and writes: at the descriptor's own position, which moves past what
// was done (whole counts unless the file ends first).
template <class Transfer> int Sequential(int handle, int count, const Transfer& transfer)
{
    const int fd = Local().find(handle);
    const off_t at = fd < 0 || count < 0 ? -1 : ::lseek(fd, 0, SEEK_CUR);
    if (at < 0)
        return -1;
    const int64_t n = transfer(fd, int64_t(at));
    return n >= 0 && ::lseek(fd, off_t(at + n), SEEK_SET) >= 0 ? int(n) : -1;
}

int LocalRead(int handle, void* buffer, int count)
{
    return Sequential(handle, count, [&](int fd, int64_t at) {
        return platform::ReadFileAt(fd, at, buffer, count);
    });
}

int LocalWrite(int handle, const void* buffer, int count)
{
    return Sequential(handle, count, [&](int fd, int64_t at) {
        return platform::WriteFileAt(fd, at, buffer, count);
    });
}

int LocalReadAt(int handle, int64_t offset, void* buffer, int count)
{
    const int fd = Local().find(handle);
    if (fd < 0 || count < 0)
        return -1;
    return int(platform::ReadFileAt(fd, offset, buffer, count));
}

int LocalWriteAt(int handle, int64_t offset, const void* buffer, int count)
{
    const int fd = Local().find(handle);
    if (fd < 0 || count < 0) {
        errno = EBADF;
        return -1;
    }
    return int(platform::WriteFileAt(fd, offset, buffer, count));
}

int64_t LocalSize(int handle)
{
    // Asked at every append: the size alone, which costs the appends' syncs nothing.
    return platform::OpenFileSize(Local().find(handle));
}

bool LocalSync(int handle)
{
    return platform::SyncFileData(Local().find(handle));
}

int64_t LocalSeek(int handle, int64_t offset, int origin)
{
    const int fd = Local().find(handle);
    if (fd < 0)
        return -1;
    int64_t base = 0;
    if (origin == 1)
        base = ::lseek(fd, 0, SEEK_CUR);
    else if (origin == 2)
        base = platform::OpenFileSize(fd);
    else if (origin != 0)
        return -1;
    const int64_t target = base + offset;
    return base >= 0 && target >= 0 && ::lseek(fd, off_t(target), SEEK_SET) == target ? target : -1;
}

} // namespace

TFileServer::TFileServer(QObject* parent) : QObject(parent) {}

TFileServer::~TFileServer()
{
    disconnectServer();
}

void TFileServer::SetComputerName(const QString& name)
{
    if (name == computerName_)
        return;
    disconnectServer();
    computerName_ = name;
}

void TFileServer::SetConnected(bool connected)
{
    if (connected == connected_)
        return;
    if (connected)
        connectServer();
    else
        disconnectServer();
}

void TFileServer::SetProtocol(TServerProtocol protocol)
{
    if (protocol == protocol_)
        return;
    disconnectServer();
    protocol_ = protocol;
}

void TFileServer::SetTimeout(int ms)
{
    if (ms != timeout_ && !connected_)
        timeout_ = ms;
}

void TFileServer::connectServer()
{
    if (protocol_ == spDCOM) {
        if (computerName_.isEmpty())
            throw EDatabaseError(QStringLiteral("Не установлено имя ПЭВМ с файл-сервером !"));
        throw EDatabaseError(
            QStringLiteral("Удалённые объекты DCOM недоступны в этой системе: выберите TCP/IP"));
    }
    connectTcp();
}

void TFileServer::connectTcp()
{
    // A connection lost earlier may still have its interface.
    disconnectServer();
    socket_ = new TSocketInterface(this);
    QString description;
    uint16_t number1 = 0;
    uint16_t number2 = 0;
    if (Port <= 0xFFFF && socket_->Open(Host, Host, timeout_, quint16(Port)) &&
        socket_->GetServerInfo(description, number1, number2)) {
        connected_ = true;
        description_ = description;
        number1_ = number1;
        number2_ = number2;
        return;
    }
    disconnectServer();
}

void TFileServer::socketDropped()
{
    connected_ = false;
    description_.clear();
    number1_ = 0;
    number2_ = 0;
}

void TFileServer::disconnectServer()
{
    socketDropped();
    if (!socket_)
        return;
    TSocketInterface* socket = socket_;
    socket_ = nullptr;
    socket->server_ = nullptr;
    socket->Close();
    // An operation of the interface may be waiting further down the stack (this call came
    // from inside its wait): it goes once that wait has unwound.
    if (socket->Busy())
        socket->deleteLater();
    else
        delete socket;
}

namespace {

// The connection a routed operation goes through; none when the server is not connected
// (DCOM never is here).
TSocketInterface* RemoteOf(TFileServer* server)
{
    if (server->Protocol() != spTCP_IP || !server->Connected())
        return nullptr;
    return server->socketInterface();
}

} // namespace

int RBFileOpen(const QString& fileName, int mode, TFileServer* server)
{
    int handle = -1;
    if (!server)
        handle = Local().open(fileName);
    else if (TSocketInterface* remote = RemoteOf(server))
        handle = remote->FileOpen(fileName, mode);
    if (handle < 0)
        throw EDatabaseError(QStringLiteral("Ошибка окрытия файла базы отчёта \"") + fileName +
                             QStringLiteral("\"!"));
    return handle;
}

int RBFileRead(int handle, void* buffer, int count, TFileServer* server)
{
    int n = -1;
    if (!server)
        n = LocalRead(handle, buffer, count);
    else if (TSocketInterface* remote = RemoteOf(server))
        n = remote->FileRead(handle, buffer, count);
    if (n < 0)
        throw EDatabaseError(QStringLiteral("Ошибка при чтении файла базы отчёта!"));
    return n;
}

int RBFileReadAt(int handle, int64_t offset, void* buffer, int count, TFileServer* server)
{
    if (server) {
        RBFileSeek(handle, offset, 0, server);
        return RBFileRead(handle, buffer, count, server);
    }
    const int n = LocalReadAt(handle, offset, buffer, count);
    if (n < 0)
        throw EDatabaseError(QStringLiteral("Ошибка при чтении файла базы отчёта!"));
    return n;
}

int RBFileWrite(int handle, const void* buffer, int count, TFileServer* server)
{
    int n = -1;
    if (!server)
        n = LocalWrite(handle, buffer, count);
    else if (TSocketInterface* remote = RemoteOf(server))
        n = remote->FileWrite(handle, buffer, count);
    if (n < 0)
        throw EDatabaseError(QStringLiteral("Ошибка при записи в файл базы отчёта!"));
    return n;
}

int64_t RBFileSeek(int handle, int64_t offset, int origin, TFileServer* server)
{
    int64_t p = -1;
    if (!server)
        p = LocalSeek(handle, offset, origin);
    else if (TSocketInterface* remote = RemoteOf(server);
             remote && offset >= INT32_MIN && offset <= INT32_MAX)
        p = remote->FileSeek(handle, int(offset), origin);
    if (p < 0)
        throw EDatabaseError(QStringLiteral("Ошибка позиционирования файла базы отчёта!"));
    return p;
}

int RBFileWriteAt(int handle, int64_t offset, const void* buffer, int count, TFileServer* server)
{
    if (server) {
        RBFileSeek(handle, offset, 0, server);
        return RBFileWrite(handle, buffer, count, server);
    }
    const int n = LocalWriteAt(handle, offset, buffer, count);
    if (n < 0)
        throw EDatabaseError(QStringLiteral("Ошибка при записи в файл базы отчёта!"), errno);
    return n;
}

int64_t RBFileSize(int handle, TFileServer* server)
{
    if (server)
        return RBFileSeek(handle, 0, 2, server);
    const int64_t size = LocalSize(handle);
    if (size < 0)
        throw EDatabaseError(QStringLiteral("Ошибка позиционирования файла базы отчёта!"));
    return size;
}

void RBFileSync(int handle, TFileServer* server)
{
    if (!server && !LocalSync(handle))
        throw EDatabaseError(QStringLiteral("Ошибка при записи в файл базы отчёта!"), errno);
}

bool RBFileReplaced(int handle, const QString& fileName, TFileServer* server)
{
    if (server)
        return false;
    const int fd = Local().find(handle);
    if (fd < 0)
        return false;
    const platform::PathTarget named = platform::WhatPathNames(fileName, fd);
    return named == platform::PathTarget::AnotherFile || named == platform::PathTarget::NoFile;
}

void RBFileClose(int handle, TFileServer* server)
{
    if (!server)
        Local().close(handle);
    else if (TSocketInterface* remote = RemoteOf(server))
        remote->FileClose(handle);
}

} // namespace scada
