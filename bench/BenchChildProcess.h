#pragma once
// A program a benchmark starts ends with the benchmark: a benchmark stopped half-way
// (Ctrl+C, a kill) must not leave the program polling on, or starting programs of its own.

#include <QProcess>

#include <csignal>
#include <sys/prctl.h>

namespace bench {

inline void EndWithThisProcess(QProcess& process)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

} // namespace bench
