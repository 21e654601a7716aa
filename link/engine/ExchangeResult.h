#pragma once
// What one attempt of an exchange with a controller came to.

namespace zuk {

// Exchange results. The numbers are the ones the logs and the device messages show.
enum ExchangeResult : int
{
    ResultOk = 0,
    ResultNoAnswer = -1,
    ResultCrc = -2,
    ResultOtherAddress = -3,
    ResultCommand = -4,
    ResultLength = -5,
    ResultPort = -6,
    ResultEcho = -7,
};

} // namespace zuk
