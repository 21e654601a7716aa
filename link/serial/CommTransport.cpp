#include "link/serial/CommTransport.h"

#include "link/serial/Comm32e.h"

namespace zuk {

CommTransport::CommTransport(TComm32e& comm, QObject* parent) : ZukTransport(parent), comm_(comm)
{
    connect(&comm_, &TComm32e::OnReceiveData, this, &ZukTransport::BlockReceived);
}

void CommTransport::Purge()
{
    comm_.PurgeInput();
}

bool CommTransport::Write(const QByteArray& frame)
{
    return comm_.IsOpen() && comm_.WriteCommData(frame);
}

} // namespace zuk
