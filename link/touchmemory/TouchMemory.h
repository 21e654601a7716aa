#pragma once
// TTouchMemory: reads and writes Touch Memory buttons (1-Wire memory and clock devices)
// through a reader adapter on a parallel or serial port, by way of the reader driver
// (TouchMemoryDriver.h). The readers of one program share one driver connection; per
// port they share the use count and the list of devices last found on the line.

#include "link/touchmemory/TouchMemoryErrors.h"

#include <QtGlobal>

namespace touchmemory {

enum _TTMConnexion
{
    tcNone,
    tcTspLPT,
    tcTspCOM1,
    tcTspCOM2,
    tcINT,
    tcDalCOM1,
    tcDalCOM2,
    tcDalLPT,
    tcDalCOM3,
    tcDalCOM4
};

// The port index and adapter type a connexion selects.
struct TouchMemoryPort
{
    int Port = 0;
    int AdapterType = 0;
};
TouchMemoryPort PortOf(_TTMConnexion connexion);

// Readers on a port index (0..4); for tests and diagnostics.
int PortUseCount(int port);

class TTouchMemory
{
public:
    TTouchMemory() = default;
    ~TTouchMemory();
    TTouchMemory(const TTouchMemory&) = delete;
    TTouchMemory& operator=(const TTouchMemory&) = delete;

    // The error of the last operation (0..5) and its text.
    int Error() const { return error_; }
    QString ErrorText() const { return ErrorMsg(error_); }

    _TTMConnexion Connexion() const { return connexion_; }
    // Releases the previous port and takes the new one, opening the driver connection for
    // it when no other reader uses that port yet. While the reader is being loaded, a
    // connexion whose opening fails falls back to tcNone.
    void SetConnexion(_TTMConnexion connexion);
    bool Shared() const { return shared_; }
    // With Shared, a port held by another application (error 5) counts as no error.
    void SetShared(bool shared);
    int OnlineNo() const { return onlineNo_; }
    void SetOnlineNo(int number) { onlineNo_ = number; }
    // Set while the reader's stored properties are being applied.
    bool Loading = false;

    // Searches the line and returns the number of devices found; an OnlineNo beyond them
    // is error 4. After an earlier error the driver connection is opened again first.
    int RegisterDevices();
    // The ROM code of device OnlineNo (family byte lowest), 0 when there is none.
    quint64 SerialNo() const;
    int DeviceType() const;
    int RAMSize() const;

    // Memory of device OnlineNo; the answer is the error code. A write is checked back
    // part by part; a range beyond the device's memory is error 3 with nothing written.
    int ReadDeviceRAM(char* buffer, int address, int length);
    int WriteDeviceRAM(const char* buffer, int address, int length);

    // The clock button (type 1994); any other device gives error 3 and reads as 0.
    // Index 1 is the oscillator, any other index the interval timer.
    bool Active(int index);
    int SetActive(int index, bool on);
    // The clock as the platform's local day count (days since 1899-12-30); setting it
    // starts or stops the oscillator as asked.
    double DateTime();
    int SetDateTime(double dateTime, bool run = true);
    // The clock and the interval timer in whole seconds.
    quint32 tTime();
    int SettTime(quint32 seconds);
    quint32 Timer();
    int ResetAll();
    int ResetTimer();

private:
    int openDriver();
    void releasePort();
    bool deviceKnown() const;
    QByteArray matchRom() const;
    int transaction(const QByteArray& send, QByteArray& received);
    int writePart(const char* data, int address, int part);
    bool clockDevice();
    int readRegister(int address, int length, QByteArray& bytes);

    int error_ = tmeNone;
    _TTMConnexion connexion_ = tcNone;
    TouchMemoryPort port_;
    bool holdsPort_ = false;
    bool shared_ = false;
    int onlineNo_ = 0;
};

} // namespace touchmemory
