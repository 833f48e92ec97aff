// SPDX-License-Identifier: MIT
// Time from the start of a process to its first shown window, the processor time it spent on
// the way, and its resident memory once the window stands, for teilwerk and for the minimal Qt
// Widgets window built beside it.
//
// The window counts as shown when the X server maps it: the benchmark listens on the root window
// for the map of a new top-level (no window manager runs on the virtual display, so the
// program's own window is the root's child). The processor time (user and system, all threads,
// those already ended included) is read from the process's CPU-time clock as soon as the map is
// seen; its nanoseconds tell apart what the clock ticks of /proc/PID/stat (10 ms) would not. The
// resident set is read from /proc half a second later, when the first paint is done. Both
// programs are run alternately, so a slower phase of a busy machine falls on both.
//
// Reading the figures: the minimal window has a fixed size, so it loads fontconfig's
// configuration and its first font only when it paints, after the map; teilwerk lays its window
// out in its font, so that work (some 5 ms of processor time) counts before its map. A run of
// teilwerk_startup_bench A B compares any two programs the same way.

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Within this factor of the minimal window on time, processor time and memory.
constexpr double target = 1.15;

struct Sample {
    double secondsToShow;
    double cpuSecondsToShow;
    long residentKiB;
};

// The process's processor time so far, user and system, over all its threads; -1 when unknown.
double cpuSeconds(pid_t pid) {
    clockid_t clock;
    timespec t{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &t) != 0)
        return -1;
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

long residentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

Sample startOnce(const char* executable) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        throw std::runtime_error("no X display (DISPLAY is not set or not reachable)");
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    char* argv[] = {const_cast<char*>(executable), nullptr};
    pid_t pid = -1;
    const Clock::time_point start = Clock::now();
    if (posix_spawn(&pid, executable, nullptr, nullptr, argv, environ) != 0)
        throw std::runtime_error(std::string("cannot start ") + executable);

    bool mapped = false;
    const Clock::time_point giveUp = start + std::chrono::seconds(30);
    while (!mapped && Clock::now() < giveUp) {
        while (!mapped && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            mapped = event.type == MapNotify;
        }
        if (!mapped) {
            pollfd fd = {ConnectionNumber(display), POLLIN, 0};
            poll(&fd, 1, 100);
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = cpuSeconds(pid);
    XCloseDisplay(display);

    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long resident = residentKiB(pid);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!mapped)
        throw std::runtime_error(std::string(executable) + " showed no window within 30 s");
    return {seconds, cpu, resident};
}

std::map<std::string, std::vector<Sample>> samples;
// The two programs; the command line may name others (for comparing variants by hand).
const char* teilwerkProgram = TEILWERK_EXE;
const char* minimalProgram = MINIMAL_WINDOW_EXE;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Medians {
    double seconds, cpuSeconds, kiB;
};

Medians mediansOf(const std::string& name) {
    std::vector<double> seconds, cpu, kiB;
    for (const Sample& s : samples[name]) {
        seconds.push_back(s.secondsToShow);
        cpu.push_back(s.cpuSecondsToShow);
        kiB.push_back(static_cast<double>(s.residentKiB));
    }
    return {median(seconds), median(cpu), median(kiB)};
}

// One iteration starts both programs, in alternating order; the benchmark's time is teilwerk's.
void BM_StartToFirstShownWindow(benchmark::State& state) {
    int round = 0;
    for (auto _ : state) {
        const bool teilwerkFirst = round++ % 2 == 0;
        for (int i = 0; i < 2; ++i) {
            const bool teilwerk = (i == 0) == teilwerkFirst;
            const Sample s = startOnce(teilwerk ? teilwerkProgram : minimalProgram);
            samples[teilwerk ? "teilwerk" : "minimal"].push_back(s);
            if (teilwerk)
                state.SetIterationTime(s.secondsToShow);
        }
    }
    const Medians ours = mediansOf("teilwerk"), minimal = mediansOf("minimal");
    state.counters["minimal_ms"] = minimal.seconds * 1e3;
    state.counters["teilwerk_rss_KiB"] = ours.kiB;
    state.counters["minimal_rss_KiB"] = minimal.kiB;
    state.counters["teilwerk_cpu_ms"] = ours.cpuSeconds * 1e3;
    state.counters["minimal_cpu_ms"] = minimal.cpuSeconds * 1e3;
    state.counters["time_ratio"] = ours.seconds / minimal.seconds;
    state.counters["cpu_ratio"] = ours.cpuSeconds / minimal.cpuSeconds;
    state.counters["rss_ratio"] = ours.kiB / minimal.kiB;
}
BENCHMARK(BM_StartToFirstShownWindow)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc == 3) {
        teilwerkProgram = argv[1];
        minimalProgram = argv[2];
    }
    // Once each before measuring: both then start from a warm file cache.
    startOnce(teilwerkProgram);
    startOnce(minimalProgram);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const Medians ours = mediansOf("teilwerk"), minimal = mediansOf("minimal");
    const double timeRatio = ours.seconds / minimal.seconds;
    const double cpuRatio = ours.cpuSeconds / minimal.cpuSeconds;
    const double rssRatio = ours.kiB / minimal.kiB;
    std::printf("\nmedians over %zu starts each\n", samples["teilwerk"].size());
    std::printf("  start to first shown window: teilwerk %.1f ms, minimal window %.1f ms, "
                "ratio %.2f (target <= %.2f)\n",
                ours.seconds * 1e3, minimal.seconds * 1e3, timeRatio, target);
    std::printf("  processor time to the window: teilwerk %.1f ms, minimal window %.1f ms, "
                "ratio %.2f (target <= %.2f)\n",
                ours.cpuSeconds * 1e3, minimal.cpuSeconds * 1e3, cpuRatio, target);
    std::printf("  resident memory:             teilwerk %.0f KiB, minimal window %.0f KiB, "
                "ratio %.2f (target <= %.2f)\n",
                ours.kiB, minimal.kiB, rssRatio, target);
    const bool within = timeRatio <= target && cpuRatio <= target && rssRatio <= target;
    std::printf("  %s\n", within ? "within target" : "OUTSIDE the target");
    return 0;
}
