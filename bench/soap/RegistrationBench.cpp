// Cost of the service registration that runs while the module loads, against registering the same
// number of empty entries in the same run, and against the 50 ms a load may spend on it.
#include <ServiceBindings.h>
#include <SoapRuntime.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <ctime>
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

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

struct Timing
{
    double cpuMs;
    double wallMs;
};

// Medians of CPU and wall time: the machine may be shared, and CPU time is what the load spends.
template<typename F>
Timing median(F &&run, int rounds)
{
    std::vector<double> cpu, wall;
    for (int i = 0; i < rounds; ++i) {
        const double cpuStart = threadCpuMs();
        const auto start = std::chrono::steady_clock::now();
        run();
        wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        cpu.push_back(threadCpuMs() - cpuStart);
    }
    std::sort(cpu.begin(), cpu.end());
    std::sort(wall.begin(), wall.end());
    return {cpu[cpu.size() / 2], wall[wall.size() / 2]};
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
    const Timing registration = median(registerAll, 31);
    const Timing baseline = median([calls] { registerEmptyEntries(calls); }, 31);
    std::printf("registration_calls: %d\n", calls);
    std::printf("registration_ms: %.2f\n", registration.cpuMs);
    std::printf("registration_wall_ms: %.2f\n", registration.wallMs);
    std::printf("empty_entries_ms: %.2f\n", baseline.cpuMs);
    std::printf("registration_vs_empty_entries_ratio: %.2f\n", registration.cpuMs / baseline.cpuMs);
    std::printf("registration_vs_50ms_aim_ratio: %.3f\n", registration.cpuMs / aimMs);
    return 0;
}
