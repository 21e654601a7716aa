#pragma once
// Frames of the controller line: the Modbus RTU requests, the older 8-byte frame
// with its 22-byte answer, the CRC, and the choice of request and answer buffers
// for each operation.

#include "link/engine/ModelFamily.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace zuk {

// Operation numbers of the exchange; each chooses an answer length.
enum Operation : uint8_t
{
    OpIdentify = 1,         // function 17, answer 39
    OpState = 2,            // function 3, 1 register, answer 7
    OpTable14 = 3,          // function 3, 14 registers, answer 33
    OpTable24 = 4,          // function 3, 24 registers, answer 53
    OpReadingsA = 5,        // function 3, n registers, answer 2n + 5
    OpReadingsN1 = 6,       // function 3, 6 registers, answer 17
    OpResistances22 = 7,    // function 3, 22 registers, answer 49
    OpResistances4 = 8,     // function 3, 4 registers, answer 13
    OpMillivolts = 9,       // function 3, 36 registers, answer 77
    OpColdJunction = 10,    // function 3, 2 registers, answer 9
    OpWriteAddress = 11,    // function 6, answer 8
    OpReadings6Unused = 14, // function 3, 6 registers, answer 17
    OpWriteModel1 = 16,     // function 6, answer 8
    OpWriteMultiA = 17,     // function 16, answer 8
    OpWriteMultiN = 18,     // function 16, answer 8
};

constexpr int kOldRequestLength = 8;
constexpr int kOldAnswerLength = 22;
constexpr uint8_t kOldFrameStart = 0x28;
constexpr uint8_t kOldAddressFrameStart = 0xAA;
constexpr uint8_t kOldCmdReadChannel = 0x55;
constexpr uint8_t kOldCmdReadTable = 0xBE;
constexpr uint8_t kOldCmdSetAddress = 0xFC;
constexpr int kMaxReadingRegisters = 20;
constexpr int kMaxFunction16Bytes = 240;

// Modbus function codes used on the line.
constexpr uint8_t kFunctionReadRegisters = 0x03;
constexpr uint8_t kFunctionWriteRegister = 0x06;
constexpr uint8_t kFunctionWriteRegisters = 0x10;
constexpr uint8_t kFunctionReportId = 0x11;

// The old-frame controller (kModelOldFrame) and the model-1 device (kModelE1) choose
// frames on their own: "E1" by operation rather than by function byte.
// True for the model codes that speak Modbus and choose by the request's function byte
// (0 = not yet identified, 161, 163, 165, 177, 209, 225, 226, 228, 229, 241).
bool IsModbusModel(uint8_t model);

// CRC-16 of Modbus RTU: start 0xFFFF, polynomial 0xA001 (reflected).
uint16_t ModbusCRC(const uint8_t* bytes, int length);
// True when the last two bytes (low byte first) hold the CRC of the bytes before them;
// false for a frame shorter than 2 bytes.
bool CheckModbusCRC(const uint8_t* frame, int length);
// Stores ModbusCRC of the first `length` bytes at frame[length], frame[length + 1],
// low byte first (the frame must have room for them).
void AppendModbusCRC(uint8_t* frame, int length);

// Function 3 request (8 bytes) with its CRC.
void MakeReadRequest(uint8_t* buffer, uint8_t address, uint8_t regHi, uint8_t regLo,
                     uint8_t countHi, uint8_t countLo);
// Function 6 request (8 bytes) with its CRC.
void MakeWriteRequest(uint8_t* buffer, uint8_t address, uint8_t regHi, uint8_t regLo,
                      uint8_t valueHi, uint8_t valueLo);
// Function 17 request (4 bytes) with its CRC.
void MakeReportIdRequest(uint8_t* buffer, uint8_t address);
// Old 8-byte frame [start, address, command, p1, p2, p3, CRC lo, CRC hi].
void MakeOldRequest(uint8_t* buffer, uint8_t start, uint8_t address, uint8_t command,
                    uint8_t p1 = 0, uint8_t p2 = 0, uint8_t p3 = 0);

// Each byte as two upper-case hex digits, separated by one blank.
QString FrameToHex(const uint8_t* bytes, int length);
QString FrameToHex(const QByteArray& frame);

// The answer length the table of operations gives; 0 for an operation with no entry.
// registerCount matters for operation 5 only (2n + 5), where a count above
// kMaxReadingRegisters (or below 0) has no buffer and gives 0.
int AnswerLengthOf(int operation, int registerCount);

// The buffers of the exchange, kept from start to stop and reused for every request,
// and the choice of request and answer buffer for the next exchange.
class FrameBuffers
{
public:
    FrameBuffers();

    std::array<uint8_t, kOldRequestLength> oldRequest{};
    std::array<uint8_t, kOldAnswerLength> oldAnswer{};
    std::array<uint8_t, 8> modbusRequest{};
    std::array<uint8_t, kMaxFunction16Bytes + 9> function16Request{};
    std::array<uint8_t, 8> function16Answer{};

    // The answer buffer kept for one answer length (7, 8, 9, 13, 17, 33, 39, 49, 53, 77,
    // and 2n + 5 of operation 5, which has a buffer of its own); nullptr for other lengths.
    uint8_t* answerBuffer(int length);
    uint8_t* readingsAnswer() { return readings_.data(); }

    // Chooses request and answer for the next exchange by model code and operation.
    // Model 160 sends the old frame (its CRC refreshed) whatever the operation; the Modbus
    // models choose by the function byte of the Modbus request; any other model chooses
    // nothing (request and answer null, lengths 0). A function-3 request whose operation
    // has no answer length, or a function-16 byte count beyond the buffer, leaves the
    // answer (and for function 16 the request) unset.
    void SelectFrames(uint8_t model, int operation);

    uint8_t* request = nullptr;
    int requestLength = 0;
    uint8_t* answer = nullptr;
    int answerLength = 0;

private:
    void chooseRequest(uint8_t* buffer, int length);
    void chooseAnswer(uint8_t* buffer, int length);

    std::array<uint8_t, 7> a7_{};
    std::array<uint8_t, 8> a8_{};
    std::array<uint8_t, 9> a9_{};
    std::array<uint8_t, 13> a13_{};
    std::array<uint8_t, 17> a17_{};
    std::array<uint8_t, 33> a33_{};
    std::array<uint8_t, 39> a39_{};
    std::array<uint8_t, 49> a49_{};
    std::array<uint8_t, 53> a53_{};
    std::array<uint8_t, 77> a77_{};
    std::array<uint8_t, 2 * kMaxReadingRegisters + 5> readings_{};
};

} // namespace zuk
