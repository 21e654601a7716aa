// Reading the culture list: the time grows with the number of lines, not with its square
// (the repeated-name check is a set lookup). Run by hand; the fitted complexity is
// printed beside the figures.

#include "workstation/model/CultureList.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void LoadCultureList(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(ws::kCulturesFileName);
    QByteArray bytes;
    for (int64_t i = 0; i < state.range(0); ++i)
        bytes += "C" + QByteArray::number(qlonglong(i)) + "\r\n";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        state.SkipWithError("cannot write the list");
        return;
    }
    file.close();
    for (auto _ : state) {
        ws::CultureList list;
        benchmark::DoNotOptimize(list.Load(path));
    }
    state.SetComplexityN(state.range(0));
}

// Up to the most lines the size bound lets through.
BENCHMARK(LoadCultureList)->RangeMultiplier(2)->Range(500, 8000)->Complexity();

} // namespace

BENCHMARK_MAIN();
