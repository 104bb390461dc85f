// Cost of the service registration that runs while the module loads, against registering the same
// number of empty entries in the same run, and against the 50 ms a load may spend on it.
#include <ServiceBindings.h>
#include <SoapRuntime.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr double aimMs = 50.0;

int registrationCalls()
{
    soap::SoapRuntime runtime;
    services::registerAll(runtime);
    return runtime.invocation().callCount() + runtime.types().callCount();
}

void registerAll()
{
    auto runtime = std::make_unique<soap::SoapRuntime>();
    services::registerAll(*runtime);
    benchmark::DoNotOptimize(runtime.get());
}

// The same number of registrations with nothing behind them: empty classes in one unit.
void registerEmptyEntries(int count)
{
    auto runtime = std::make_unique<soap::SoapRuntime>();
    auto unit = std::make_unique<soap::Unit>(QStringLiteral("Empty"));
    const QString ns = QStringLiteral("urn:empty");
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("Empty%1").arg(i);
        runtime->types().registerXSClass(unit->addClass(name), ns, name, {});
    }
    runtime->adoptUnit(std::move(unit));
    benchmark::DoNotOptimize(runtime.get());
}

template<typename F>
double medianMs(F &&run, int rounds)
{
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void BM_RegisterAll(benchmark::State &state)
{
    for (auto _ : state)
        registerAll();
}
BENCHMARK(BM_RegisterAll)->Unit(benchmark::kMillisecond);

void BM_RegisterEmptyEntries(benchmark::State &state)
{
    const int count = registrationCalls();
    for (auto _ : state)
        registerEmptyEntries(count);
}
BENCHMARK(BM_RegisterEmptyEntries)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const int calls = registrationCalls();
    const double registrationMs = medianMs(registerAll, 31);
    const double baselineMs = medianMs([calls] { registerEmptyEntries(calls); }, 31);
    std::printf("registration_calls: %d\n", calls);
    std::printf("registration_ms: %.2f\n", registrationMs);
    std::printf("empty_entries_ms: %.2f\n", baselineMs);
    std::printf("registration_vs_empty_entries_ratio: %.2f\n", registrationMs / baselineMs);
    std::printf("registration_vs_50ms_aim_ratio: %.3f\n", registrationMs / aimMs);
    return 0;
}
