// Frames of the controller line: CRC, request builders and the buffer choice of an exchange.
#include "link/engine/Frames.h"

namespace zuk {

// Bitwise, without a lookup table: each byte is XORed into the low byte, then eight right shifts
// follow, each XORing 0xA001 when the bit shifted out was 1. A length of 0 returns 0xFFFF
// unchanged.
uint16_t ModbusCRC(const uint8_t* bytes, int length)
{
    uint16_t crc = 0xFFFF;
    for (int i = 0; i < length; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) {
            const bool carry = crc & 1;
            crc >>= 1;
            if (carry)
                crc ^= 0xA001;
        }
    }
    return crc;
}

// Writes two bytes past `length`, so the buffer needs length + 2 bytes: the builders pass 6 for
// their 8-byte frames and 2 for the 4-byte report-id frame.
void AppendModbusCRC(uint8_t* frame, int length)
{
    const uint16_t crc = ModbusCRC(frame, length);
    frame[length] = static_cast<uint8_t>(crc & 0xFF);
    frame[length + 1] = static_cast<uint8_t>(crc >> 8);
}

bool CheckModbusCRC(const uint8_t* frame, int length)
{
    if (frame == nullptr || length < 2)
        return false;
    // Low byte first, as AppendModbusCRC stores it, so a frame built with AppendModbusCRC(f, n)
    // passes CheckModbusCRC(f, n + 2).
    const uint16_t stored = static_cast<uint16_t>(frame[length - 2] | (frame[length - 1] << 8));
    return stored == ModbusCRC(frame, length - 2);
}

void MakeReadRequest(uint8_t* buffer, uint8_t address, uint8_t regHi, uint8_t regLo,
                     uint8_t countHi, uint8_t countLo)
{
    buffer[0] = address;
    buffer[1] = kFunctionReadRegisters;
    buffer[2] = regHi;
    buffer[3] = regLo;
    buffer[4] = countHi;
    buffer[5] = countLo;
    AppendModbusCRC(buffer, 6);
}

void MakeWriteRequest(uint8_t* buffer, uint8_t address, uint8_t regHi, uint8_t regLo,
                      uint8_t valueHi, uint8_t valueLo)
{
    buffer[0] = address;
    buffer[1] = kFunctionWriteRegister;
    buffer[2] = regHi;
    buffer[3] = regLo;
    buffer[4] = valueHi;
    buffer[5] = valueLo;
    AppendModbusCRC(buffer, 6);
}

void MakeReportIdRequest(uint8_t* buffer, uint8_t address)
{
    buffer[0] = address;
    buffer[1] = kFunctionReportId;
    AppendModbusCRC(buffer, 2);
}

void MakeOldRequest(uint8_t* buffer, uint8_t start, uint8_t address, uint8_t command, uint8_t p1,
                    uint8_t p2, uint8_t p3)
{
    // The start byte comes first and sits under the CRC, unlike the Modbus frames, which begin
    // with the address.
    buffer[0] = start;
    buffer[1] = address;
    buffer[2] = command;
    buffer[3] = p1;
    buffer[4] = p2;
    buffer[5] = p3;
    AppendModbusCRC(buffer, 6);
}

QString FrameToHex(const uint8_t* bytes, int length)
{
    static const char digits[] = "0123456789ABCDEF";
    QString text;
    if (length <= 0)
        return text;
    // Two digits plus one blank per byte; bytes {0x01, 0xAB} give "01 AB", with no blank at the
    // end.
    text.reserve(length * 3);
    for (int i = 0; i < length; ++i) {
        if (i > 0)
            text += QLatin1Char(' ');
        text += QLatin1Char(digits[bytes[i] >> 4]);
        text += QLatin1Char(digits[bytes[i] & 0x0F]);
    }
    return text;
}

QString FrameToHex(const QByteArray& frame)
{
    return FrameToHex(reinterpret_cast<const uint8_t*>(frame.constData()), int(frame.size()));
}

int AnswerLengthOf(int operation, int registerCount)
{
    switch (operation) {
    case OpIdentify:
        return 39;
    case OpState:
        return 7;
    case OpTable14:
        return 33;
    case OpTable24:
        return 53;
    case OpReadingsA:
        // The readings buffer holds at most kMaxReadingRegisters registers.
        if (registerCount < 0 || registerCount > kMaxReadingRegisters)
            return 0;
        // Address, function, byte count, 2n data bytes and two CRC bytes: 6 registers give 17, and
        // the largest allowed count, 20, gives 45, the size of readings_.
        return 2 * registerCount + 5;
    case OpReadingsN1:
    case OpReadings6Unused:
        return 17;
    case OpResistances22:
        return 49;
    case OpResistances4:
        return 13;
    case OpMillivolts:
        return 77;
    case OpColdJunction:
        return 9;
    case OpWriteAddress:
    case OpWriteModel1:
    case OpWriteMultiA:
    case OpWriteMultiN:
        return 8;
    default:
        return 0;
    }
}

FrameBuffers::FrameBuffers() = default;

// Each length maps to one fixed member buffer, so every call returns the same pointer and the next
// exchange of that length overwrites the last answer.
uint8_t* FrameBuffers::answerBuffer(int length)
{
    switch (length) {
    case 7:
        return a7_.data();
    case 8:
        return a8_.data();
    case 9:
        return a9_.data();
    case 13:
        return a13_.data();
    case 17:
        return a17_.data();
    case 33:
        return a33_.data();
    case 39:
        return a39_.data();
    case 49:
        return a49_.data();
    case 53:
        return a53_.data();
    case 77:
        return a77_.data();
    default:
        return nullptr;
    }
}

bool IsModbusModel(uint8_t model)
{
    return model == 0 || SpeaksModbus(FamilyOf(model));
}

void FrameBuffers::chooseRequest(uint8_t* buffer, int length)
{
    request = buffer;
    requestLength = length;
}

void FrameBuffers::chooseAnswer(uint8_t* buffer, int length)
{
    // A length without a buffer of its own is no choice at all.
    if (buffer == nullptr || length <= 0)
        return;
    answer = buffer;
    answerLength = length;
}

void FrameBuffers::SelectFrames(uint8_t model, int operation)
{
    // Cleared first, so every path that chooses nothing leaves null pointers and zero lengths for
    // the caller to test.
    request = nullptr;
    requestLength = 0;
    answer = nullptr;
    answerLength = 0;

    if (model == kModelOldFrame) {
        // Whatever was built last, a 160 device gets the old frame as it stands.
        AppendModbusCRC(oldRequest.data(), 6);
        chooseRequest(oldRequest.data(), kOldRequestLength);
        chooseAnswer(oldAnswer.data(), kOldAnswerLength);
        return;
    }

    // Model 0 (not yet identified) takes this path too. The choice rests on the function byte left
    // by the last Make*Request; the operation only picks the answer length for function 3.
    if (IsModbusModel(model)) {
        switch (modbusRequest[1]) {
        case kFunctionReadRegisters: {
            chooseRequest(modbusRequest.data(), 8);
            // Only the low byte of the register count is used. Operation 5 with a count above 20
            // gives length 0, and chooseAnswer then leaves the answer null.
            const int length = AnswerLengthOf(operation, modbusRequest[5]);
            // Operation 5 always answers into readings_, even for a length that answerBuffer also
            // holds, such as 17.
            if (operation == OpReadingsA)
                chooseAnswer(readings_.data(), length);
            else
                chooseAnswer(answerBuffer(length), length);
            break;
        }
        case kFunctionWriteRegister:
            chooseRequest(modbusRequest.data(), 8);
            chooseAnswer(a8_.data(), 8);
            break;
        case kFunctionReportId:
            chooseRequest(modbusRequest.data(), 4);
            chooseAnswer(a39_.data(), 39);
            break;
        default:
            break;
        }
        return;
    }

    // The model-1 device chooses by operation alone; any operation not listed leaves request and
    // answer null.
    if (model == kModelE1) {
        switch (operation) {
        case OpIdentify:
            chooseRequest(modbusRequest.data(), 4);
            chooseAnswer(a39_.data(), 39);
            break;
        case OpState:
            chooseRequest(modbusRequest.data(), 8);
            chooseAnswer(a7_.data(), 7);
            break;
        case OpWriteModel1:
            chooseRequest(modbusRequest.data(), 8);
            chooseAnswer(a8_.data(), 8);
            break;
        case OpWriteMultiA:
        case OpWriteMultiN: {
            // A byte count beyond the buffer would send bytes it does not hold.
            const int byteCount = function16Request[6];
            // Header of 7 bytes (address, function, register, count, byte count), the data and 2
            // CRC bytes: 4 data bytes give 13; the largest, 240, gives 249, the buffer's size.
            if (byteCount > kMaxFunction16Bytes)
                break;
            chooseRequest(function16Request.data(), byteCount + 9);
            chooseAnswer(function16Answer.data(), 8);
            break;
        }
        default:
            break;
        }
    }
}

} // namespace zuk
