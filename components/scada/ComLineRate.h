#pragma once
// The serial line's bit rate through the kernel's termios2 interface, which takes any
// rate, not only those with a terminal speed code (28 800 bit/s has none). Kept in a
// source of its own: the kernel's terminal header cannot share one with <termios.h>.

namespace scada {

// The output rate the line runs at, in bit/s (the rate the driver really made, which may
// differ a little from the rate asked for); -1 with errno set when it cannot be read.
int ReadLineBitRate(int fd);
// Sets the line's input and output rate; 0, or -1 with errno set when the driver
// refuses.
int WriteLineBitRate(int fd, int bitsPerSecond);

} // namespace scada
