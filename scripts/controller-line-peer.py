#!/usr/bin/python3
"""A line of ЗУК-Н1 temperature controllers at the far end of a pseudo-terminal, written from
the Modbus RTU frame layout, for trying the link program by hand.

Each controller answers function 3: the state register 0x0049 (0: a ЗУК-Н1, running) and six
registers a channel from register (channel - 1) * 6, each a reading of whole degrees (high
byte) and 1/256 degree (low byte). Sensor j of channel c of the controller at address a
reads 10 + a * 3 + c + j / 4 degrees, so a reading shows whose it is. Function 17 and any
other request get no answer, as from a ЗУК-Н1.

  controller-line-peer.py LINK ADDRESS[:LATE_MS[:FOR_S]] ...

LINK becomes a symbolic link to the terminal (point the link program's [General] PortDevice
at it); a controller given LATE_MS answers its channel reads that much after the request,
for the first FOR_S seconds only when that is given (then it answers in time again).
Stops on Ctrl+C or SIGTERM.
"""
import heapq
import os
import pty
import select
import signal
import sys
import time
import tty


def crc16(data):
    crc = 0xFFFF
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return bytes([crc & 0xFF, crc >> 8])


def reading(address, channel, sensor):
    value = 10 + address * 3 + channel + sensor / 4
    whole = int(value)
    return bytes([whole & 0xFF, int((value - whole) * 256)])


def answer(request):
    address, function = request[0], request[1]
    if function != 3:
        return None
    reg = request[2] << 8 | request[3]
    count = request[4] << 8 | request[5]
    data = b""
    for r in range(reg, reg + count):
        if r == 0x0049:
            data += b"\x00\x00"
        elif r < 6 * 12:
            data += reading(address, r // 6 + 1, r % 6)
        else:
            data += b"\x00\x00"
    frame = bytes([address, 3, 2 * count]) + data
    return frame + crc16(frame)


def main():
    link = sys.argv[1]
    late = {}
    late_until = {}
    started = time.monotonic()
    for spec in sys.argv[2:]:
        address, _, rest = spec.partition(":")
        ms, _, seconds = rest.partition(":")
        late[int(address)] = int(ms or 0)
        late_until[int(address)] = started + float(seconds) if seconds else float("inf")
    master, slave = pty.openpty()
    tty.setraw(slave)
    if os.path.lexists(link):
        os.unlink(link)
    os.symlink(os.ttyname(slave), link)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    pending = []  # (when, sequence, frame)
    sequence = 0
    buffer = b""
    try:
        while True:
            timeout = max(0.0, pending[0][0] - time.monotonic()) if pending else None
            ready, _, _ = select.select([master], [], [], timeout)
            if ready:
                buffer += os.read(master, 256)
                while len(buffer) >= 4:
                    length = 4 if buffer[1] == 17 else 8
                    if len(buffer) < length:
                        break
                    request, buffer = buffer[:length], buffer[length:]
                    if crc16(request[:-2]) != request[-2:]:
                        buffer = request[1:] + buffer  # out of step: look for a frame
                        continue
                    frame = answer(request) if request[0] in late else None
                    if frame is None:
                        continue
                    reg = request[2] << 8 | request[3]
                    spell = time.monotonic() < late_until[request[0]]
                    delay = late[request[0]] / 1000 if reg != 0x0049 and spell else 0
                    sequence += 1
                    heapq.heappush(pending, (time.monotonic() + 0.02 + delay, sequence, frame))
            while pending and pending[0][0] <= time.monotonic():
                os.write(master, heapq.heappop(pending)[2])
    finally:
        if os.path.islink(link):
            os.unlink(link)


if __name__ == "__main__":
    main()
