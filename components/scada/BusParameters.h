#pragma once
// Bus parameters: typed views on single values that the application keeps in a buffer of
// its own. A data bus reads input parameters on every update; output parameters carry
// values from controls back into the buffer. The application creates a parameter, fills
// its members and hands it to a bus, which owns it from then on.
//
// The buffer is not owned. Its size is kept beside its pointer: a value that would lie
// (even partly) outside the buffer is never read or written.

#include <QString>
#include <QtGlobal>

namespace scada {

// Direction of a parameter: the bus reads an input, the bus and controls write an output.
enum TParameterAssign
{
    paInput = 0,
    paOutput = 1
};

// Raw value types of an analog parameter: the magnitude is the width in bytes, a negative
// code a signed type, -8 a double.
enum TParameterDataType : qint8
{
    dtDouble = -8,
    dtInt32 = -4,
    dtInt16 = -2,
    dtInt8 = -1,
    dtUInt8 = 1,
    dtUInt16 = 2,
    dtUInt32 = 4
};

class TAnalogParameter
{
public:
    TAnalogParameter() = default;
    explicit TAnalogParameter(TParameterAssign assignment) : Assignment(assignment) {}

    // Points the parameter at size bytes of the application's buffer (nullptr: none).
    void SetBuffer(void* buffer, qsizetype size);
    unsigned char* Buffer() const { return buffer_; }
    qsizetype BufferSize() const { return bufferSize_; }

    // The scaled value: raw * Scale + Shift, range-checked (sets OutOfRange and, in range,
    // LastValue). Without a buffer, or with an unknown DataType, raw counts as 0. A value
    // outside the buffer is no data: OutOfRange is set and the result is LastValue with
    // HoldLastValue, else Shift.
    double GetValue();

    // Outputs only: stores RoundToInt((v - Shift) / Scale) in the raw type's width (the
    // low bits of it). An input shows an error message and stores nothing; so do a Scale
    // of 0, a double raw type and a value outside the buffer. The raw number saturates at
    // the 32-bit range (up to 0xFFFFFFFF for an unsigned 32-bit type).
    void SetValue(double v);

    // The raw integer without scaling, zero-extended; 0 for a double, without a buffer or
    // outside it.
    quint32 GetAppValue() const;

    TParameterAssign Assignment = paInput;
    double Shift = 0.0;
    bool UseLimits = false;
    int Offset = 0;
    qint8 DataType = dtUInt16;
    bool HoldLastValue = false;
    // The valid range, in either order; equal limits mean no range check at all.
    double LowLimit = 0.0;
    double HighLimit = 0.0;
    // Report field name and hint; "!" keeps the parameter out of single-parameter rows.
    QString Name;
    double Scale = 1.0;
    double LastValue = 0.0;
    bool OutOfRange = false;

private:
    // The raw value's bytes when they lie wholly inside the buffer, else nullptr.
    const unsigned char* rawAt(int width) const;

    unsigned char* buffer_ = nullptr;
    qsizetype bufferSize_ = 0;
};

class TDiscreteParameter
{
public:
    TDiscreteParameter() = default;
    explicit TDiscreteParameter(TParameterAssign assignment) : Assignment(assignment) {}

    void SetBuffer(void* buffer, qsizetype size);
    unsigned char* Buffer() const { return buffer_; }
    qsizetype BufferSize() const { return bufferSize_; }

    // Bit BitNo of the byte at Offset; false without a buffer, outside it, or for a
    // BitNo outside 0..7.
    bool GetValue() const;
    // Outputs only: sets or clears that bit. An input shows an error message.
    void SetValue(bool b);

    TParameterAssign Assignment = paInput;
    int Offset = 0;
    int BitNo = 0;
    QString Name;

private:
    unsigned char* byteAt() const;

    unsigned char* buffer_ = nullptr;
    qsizetype bufferSize_ = 0;
};

// The message shown when a value is written to an input parameter.
QString InputWriteMessage(const QString& name);

} // namespace scada
