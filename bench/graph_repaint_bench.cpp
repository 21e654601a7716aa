// Repainting a graph panel with four curves of 1 920 points each (eight hours of 15-second
// polls), off screen: the top graph and three overlaid children, all points in view.
#include "components/display/CustomGraph.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kPoints = 1920;

void BM_RepaintFourCurves(benchmark::State& state)
{
    using namespace display;
    const bool joined = state.range(0) != 0;
    std::vector<std::vector<double>> series(4, std::vector<double>(kPoints));
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < kPoints; ++i)
            series[c][i] = 20 + 10 * c + 8 * std::sin(i / (40.0 + 7 * c));

    std::vector<std::unique_ptr<TCustomGraph>> graphs;
    for (int c = 0; c < 4; ++c) {
        auto g = std::make_unique<TCustomGraph>();
        g->SetBounds(0, 0, 1000, 400);
        g->SetParmArg(0, kPoints - 1, 1);
        g->SetApproximate(true);
        g->SetDrawColor(0x0000FF >> (c * 4));
        const std::vector<double>& values = series[c];
        g->SetFuncDefiner([&values](double arg, double* f) {
            const int i = static_cast<int>(arg);
            if (i >= 0 && i < kPoints)
                *f = values[i];
        });
        g->SetApproximate(joined);
        graphs.push_back(std::move(g));
    }
    TCustomGraph& top = *graphs[0];
    // All points in view: the plot is narrower than the point count.
    top.SetCalibrX((kPoints - 1.0) / (top.DrawingRect().Right - top.DrawingRect().Left));
    top.SetCalibrY(0.15);
    top.FuncAxis()->SetShowScale(true);
    top.FuncAxis()->SetVisible(true);
    top.ArgAxis()->SetShowScale(true);
    top.ArgAxis()->SetVisible(true);
    top.ArgAxis()->SetStep(120);
    for (int c = 1; c < 4; ++c)
        graphs[c]->SetParentGraph(&top);

    for (auto _ : state)
        top.Paint();
    state.SetItemsProcessed(state.iterations() * 4 * kPoints);
}
BENCHMARK(BM_RepaintFourCurves)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
