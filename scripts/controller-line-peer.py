#!/usr/bin/python3
"""A line of ЗУК temperature controllers at the far end of a pseudo-terminal, written from
the frame layouts, for trying the link program by hand.

  controller-line-peer.py [--out-of-order] LINK ADDRESS[=MODEL][:LATE_MS[:FOR_S]] ...
  controller-line-peer.py --list

Each ADDRESS is a controller of model code MODEL (225, a ЗУК-Н1, when not given). The models
are the rows of the model table, read from utils/ControllerModels.cpp at start, so a new row
of a family the peer knows is served as it stands; --list prints them. What a controller
answers follows its row and its family:

- Identification: a model with a slave ID byte answers function 17 (report slave ID) with
  it and the run indicator 0xFF; one without stays silent to it, as a ЗУК-Н1 does. The
  state register 0x0049 (0x005C of the thermocouple family) holds the model's state hint
  in its high byte (0xFF for a model without one) and the state 0 in its low byte.
- The old frame (8-byte request, 22-byte answer, start byte 0x28): command 0xBE gives the
  suspension table, command 0x55 a channel's sixteen sensors in whole degrees; Modbus
  requests get no answer, so the link program finds it by its table read.
- The ЗУК-А tables (register 0x004A, 14 or 24 registers): every channel holds suspension k
  (0-based, relative to the device's base number) with the status byte 0x10 (no fault);
  readings at register (channel << 8) + level.
- ЗУК-Н1: six registers a channel from (channel - 1) * 6.
- The resistive families: eleven 24-bit values a channel from 0x8400 + (channel - 1) * 22
  (the odd ones the sensors of a chain of 100M sensors, type 0 or 1; the even ones, the
  leads, 0), or two a channel from 0x8400 + (channel - 1) * 4 for the single resistance
  (a = 0, b = half the 100M sensor's resistance).
- The thermocouple family: eighteen 32-bit millivolt values a channel from
  0x8400 + (channel - 1) * 36 (type ТС-Л, against the cold junction of 20 degrees at
  0x005A).
- A controller at bus address 200 or above answers only its state register 0x8000.
- A function-6 write of the bus address register 0x807F (new address, its complement) is
  echoed and the controller moves to the new address.

Sensor j (from 0) of channel c of the controller at address a reads 10 + a * 3 + c + j / 4
degrees, so a reading shows whose it is (whole degrees on the old frame). The families
whose channels come from the device map read only the channels that ZUK-Map.dat gives
them, with the types and gradations above.

LINK becomes a symbolic link to the terminal (point the link program's [General] PortDevice
at it); a controller given LATE_MS answers its channel reads that much after the request,
for the first FOR_S seconds only when that is given (then it answers in time again). A late
answer holds back the controller's answers after it, as one that answers in order does;
with --out-of-order the other answers (its state register among them) come at once while a
late reading is still pending. Stops on Ctrl+C or SIGTERM.
"""
import heapq
import os
import pty
import re
import select
import signal
import struct
import sys
import time
import tty

MODEL_TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "utils",
                           "ControllerModels")
DEFAULT_MODEL = 225
OLD_FRAME_START = 0x28
OLD_ADDRESS_START = 0xAA
OLD_READ_CHANNEL = 0x55
OLD_READ_TABLE = 0xBE
FIRST_STATE_ONLY_ADDRESS = 200
ADDRESS_REGISTER = 0x807F
MEASUREMENTS = 0x8400
R0_100M = 100.0
ALPHA_CHAINS = 0.00426
SINGLE_SLOPE = 233.6448598130841  # degrees per unit of R / R0 - 1
COLD_JUNCTION = 20
# Type T thermocouple, 0..400 degrees: microvolts = sum of c[i] * t^i.
TYPE_T = [0.0, 3.8748106364e1, 3.3292227880e-2, 2.0618243404e-4, -2.1882256846e-6,
          1.0996880928e-8, -3.0815758772e-11, 4.5479135290e-14, -2.7512901673e-17]


def crc16(data):
    crc = 0xFFFF
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return bytes([crc & 0xFF, crc >> 8])


def with_crc(frame):
    return frame + crc16(frame)


# --- The model table ---------------------------------------------------------------------

class Model:
    def __init__(self, code, family, tag, name, slave_id, state_hint, channels):
        self.code, self.family, self.tag, self.name = code, family, tag, name
        self.slave_id, self.state_hint, self.channels = slave_id, state_hint, channels


def read_models():
    """The rows of kControllerModels, by code, with their family's channel count."""
    with open(MODEL_TABLE + ".h", encoding="utf-8") as header:
        constants = {name: int(value, 0) for name, value in
                     re.findall(r"constexpr\s+uint8_t\s+(k\w+)\s*=\s*(\w+)\s*;", header.read())}
    with open(MODEL_TABLE + ".cpp", encoding="utf-8") as source:
        text = re.sub(r"//[^\n]*", "", source.read())
    families = {name: int(channels) for name, channels in
                re.findall(r"\{\s*(\w+)\s*,\s*(\d+)\s*,\s*(?:true|false)", text)}
    rows = re.search(r"kControllerModels\[\]\s*=\s*\{(.*?)\n\};", text, re.S)
    if not rows:
        raise SystemExit(f"{MODEL_TABLE}.cpp: no kControllerModels table")
    row = re.compile(r'\{\s*(\w+)\s*,\s*(\w+)\s*,\s*"([^"]*)"\s*,\s*"([^"]*)"\s*,\s*(-?\w+)\s*,'
                     r"\s*(-?\w+)\s*,")
    models = {}
    for code, family, tag, name, slave_id, hint in row.findall(rows.group(1)):
        code = constants[code] if code in constants else int(code, 0)
        models[code] = Model(code, family, tag, name, int(slave_id, 0), int(hint, 0),
                             families.get(family, 0))
    if not models:
        raise SystemExit(f"{MODEL_TABLE}.cpp: no rows in kControllerModels")
    return models


# --- What a controller measures ----------------------------------------------------------

def temperature(address, channel, sensor):
    return 10 + address * 3 + channel + sensor / 4


def degrees_register(value):
    """Whole degrees (signed) in the high byte, 1/256 degree in the low byte."""
    whole = int(value // 1)
    return (whole & 0xFF) << 8 | int((value - whole) * 256)


def value24(ohms):
    return struct.pack(">I", round(ohms * 1000) & 0xFFFFFF)


def value32(millivolts):
    return struct.pack(">i", round(millivolts * 1000))


def type_t_millivolts(degrees):
    return sum(c * degrees ** i for i, c in enumerate(TYPE_T)) / 1000


def registers_of(values, index):
    """Register index of a run of 4-byte values: the high or low half of one value."""
    value = values(index // 2)
    return struct.unpack(">H", value[2 * (index % 2): 2 * (index % 2) + 2])[0]


# --- The controllers ---------------------------------------------------------------------

class Controller:
    """A Modbus controller of one model: its state, identification and address write; the
    family's subclass gives its measurement registers."""

    state_register = 0x0049
    reading_requests = ()  # (first register, end) of the reads that may come late

    def __init__(self, address, model):
        self.address, self.model = address, model

    def register(self, reg):
        if reg == self.state_register:
            hint = self.model.state_hint if self.model.state_hint >= 0 else 0xFF
            return hint << 8
        return self.measurement(reg)

    def measurement(self, reg):
        return 0

    def is_reading(self, request):
        reg = request[2] << 8 | request[3]
        return request[1] == 3 and any(lo <= reg < hi for lo, hi in self.reading_requests)

    def answer(self, request):
        function = request[1]
        if function == 17:
            if self.model.slave_id < 0:
                return None
            data = bytes([self.model.slave_id, 0xFF]) + bytes(32)
            return with_crc(bytes([self.address, 17, len(data)]) + data)
        if function == 3:
            reg = request[2] << 8 | request[3]
            count = request[4] << 8 | request[5]
            data = b"".join(struct.pack(">H", self.register(r) & 0xFFFF)
                            for r in range(reg, reg + count))
            return with_crc(bytes([self.address, 3, len(data)]) + data)
        if function == 6 and (request[2] << 8 | request[3]) == ADDRESS_REGISTER:
            new, complement = request[4], request[5]
            if new ^ complement != 0xFF or not 1 <= new < 248:
                return None
            echo = with_crc(bytes(request[:6]))
            self.address = new
            return echo
        return None


class DigitalA(Controller):
    """The ЗУК-А models: their own suspension table and readings by channel and level."""

    def __init__(self, address, model):
        super().__init__(address, model)
        self.reading_requests = ((0x0100, (model.channels + 1) << 8),)

    def measurement(self, reg):
        if 0x004A <= reg < 0x004A + self.model.channels:
            return (reg - 0x004A) << 8 | 0x10
        channel, level = reg >> 8, reg & 0xFF
        if 1 <= channel <= self.model.channels:
            return degrees_register(temperature(self.address, channel, level))
        return 0


class DigitalN1(Controller):
    reading_requests = ((0, 6 * 12),)

    def measurement(self, reg):
        if reg < 6 * self.model.channels:
            return degrees_register(temperature(self.address, reg // 6 + 1, reg % 6))
        return 0


class Resistive(Controller):
    """Chains of 100M sensors: R1, R3, .., R11 the sensors, the leads between them 0."""

    reading_requests = ((MEASUREMENTS, MEASUREMENTS + 22 * 12),)

    def measurement(self, reg):
        index = reg - MEASUREMENTS
        if not 0 <= index < 22 * self.model.channels:
            return 0
        channel = index // 22 + 1

        def value(k):  # R(k + 1)
            if k % 2:
                return value24(0)
            t = temperature(self.address, channel, k // 2)
            return value24(R0_100M * (1 + ALPHA_CHAINS * t))
        return registers_of(value, index % 22)


class SingleResistance(Controller):
    reading_requests = ((MEASUREMENTS, MEASUREMENTS + 4 * 36),)

    def measurement(self, reg):
        index = reg - MEASUREMENTS
        if not 0 <= index < 4 * self.model.channels:
            return 0
        ohms = R0_100M * (1 + temperature(self.address, index // 4 + 1, 0) / SINGLE_SLOPE)
        return registers_of(lambda k: value24(ohms / 2 if k else 0), index % 4)


class Thermocouple(Controller):
    state_register = 0x005C
    reading_requests = ((MEASUREMENTS, MEASUREMENTS + 36 * 5),)

    def measurement(self, reg):
        if reg == 0x005A:
            return COLD_JUNCTION * 16
        if reg == 0x005B:
            return COLD_JUNCTION * 256
        index = reg - MEASUREMENTS
        if not 0 <= index < 36 * self.model.channels:
            return 0
        channel = index // 36 + 1
        junction = type_t_millivolts(COLD_JUNCTION)
        return registers_of(lambda k: value32(
            type_t_millivolts(temperature(self.address, channel, k)) - junction), index % 36)


class StateOnly(Controller):
    """A device at the top of the address range: only its state register 0x8000."""

    state_register = 0x8000

    def register(self, reg):
        return 0


class OldFrame:
    """The controller of the old frame: no Modbus at all."""

    def __init__(self, address, model):
        self.address, self.model = address, model

    def is_reading(self, request):
        return request[2] == OLD_READ_CHANNEL

    def answer(self, request):
        command = request[2]
        if command == OLD_READ_TABLE:
            channels = self.model.channels
            data, status = bytes(range(channels)) + b"\xff" * (16 - channels), channels
        elif command == OLD_READ_CHANNEL and 1 <= request[3] <= self.model.channels:
            data = bytes(int(temperature(self.address, request[3], j)) & 0xFF
                         for j in range(16))
            status = 0x10
        else:
            return None
        return with_crc(bytes([OLD_FRAME_START, self.address, command]) + data +
                        bytes([status]))


FAMILIES = {"OldFrame": OldFrame, "DigitalA14": DigitalA, "DigitalA24": DigitalA,
            "DigitalN1": DigitalN1, "Resistive": Resistive,
            "SingleResistance": SingleResistance, "Thermocouple": Thermocouple}


def make_controller(address, code, models):
    if address >= FIRST_STATE_ONLY_ADDRESS:
        return StateOnly(address, models.get(code) or Model(code, "", "", "", -1, -1, 0))
    model = models.get(code)
    if model is None:
        raise SystemExit(f"{code}: no model of the table has this code (see --list)")
    family = FAMILIES.get(model.family)
    if family is None:
        raise SystemExit(f"{code}: the peer does not know how the family {model.family} "
                         "answers; teach it in scripts/controller-line-peer.py")
    return family(address, model)


# --- The line ----------------------------------------------------------------------------

def next_request(buffer, old_addresses):
    """The length of the request at the start of the buffer (0: wait for more bytes) and
    whether it is an old frame."""
    if len(buffer) < 4:
        return 0, False
    old = buffer[0] in (OLD_FRAME_START, OLD_ADDRESS_START) and (
        buffer[1] in old_addresses or buffer[1] == OLD_ADDRESS_START)
    length = 4 if buffer[1] == 17 and not old else 8
    return (length if len(buffer) >= length else 0), old


def serve(link, controllers, late, late_until, in_order):
    master, slave = pty.openpty()
    tty.setraw(slave)
    if os.path.lexists(link):
        os.unlink(link)
    os.symlink(os.ttyname(slave), link)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    pending = []  # (when, sequence, frame)
    answered_at = {}  # by controller: when its last answer goes out
    sequence = 0
    buffer = b""
    try:
        while True:
            timeout = max(0.0, pending[0][0] - time.monotonic()) if pending else None
            ready, _, _ = select.select([master], [], [], timeout)
            if ready:
                buffer += os.read(master, 256)
                while True:
                    olds = {c.address for c in controllers if isinstance(c, OldFrame)}
                    length, old = next_request(buffer, olds)
                    if not length:
                        break
                    request, buffer = buffer[:length], buffer[length:]
                    if crc16(request[:-2]) != request[-2:]:
                        buffer = request[1:] + buffer  # out of step: look for a frame
                        continue
                    address = request[1] if old else request[0]
                    kind = OldFrame if old else Controller
                    peer = next((c for c in controllers
                                 if c.address == address and isinstance(c, kind)), None)
                    frame = peer.answer(request) if peer else None
                    if frame is None:
                        continue
                    spell = time.monotonic() < late_until[peer]
                    delay = late[peer] / 1000 if spell and peer.is_reading(request) else 0
                    # A controller in order answers one request after another: a late
                    # answer holds back the answers after it.
                    when = time.monotonic() + 0.02 + delay
                    if in_order:
                        when = max(when, answered_at.get(peer, 0.0))
                    answered_at[peer] = when
                    sequence += 1
                    heapq.heappush(pending, (when, sequence, frame))
            while pending and pending[0][0] <= time.monotonic():
                os.write(master, heapq.heappop(pending)[2])
    finally:
        if os.path.islink(link):
            os.unlink(link)


def main():
    models = read_models()
    if sys.argv[1:] == ["--list"]:
        for code, model in sorted(models.items()):
            known = "" if model.family in FAMILIES else "  (not served)"
            print(f"{code:3}  {model.tag:3} {model.name:12} {model.family}{known}")
        return
    args = sys.argv[1:]
    in_order = "--out-of-order" not in args
    args = [a for a in args if a != "--out-of-order"]
    if len(args) < 2:
        raise SystemExit(__doc__)
    controllers, late, late_until = [], {}, {}
    started = time.monotonic()
    for spec in args[1:]:
        who, _, rest = spec.partition(":")
        address, _, code = who.partition("=")
        ms, _, seconds = rest.partition(":")
        controller = make_controller(int(address), int(code or DEFAULT_MODEL), models)
        controllers.append(controller)
        late[controller] = int(ms or 0)
        late_until[controller] = started + float(seconds) if seconds else float("inf")
    serve(args[0], controllers, late, late_until, in_order)


if __name__ == "__main__":
    main()
