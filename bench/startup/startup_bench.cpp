// SPDX-License-Identifier: MIT
// Time from the start of a process to the first paint of its window, the processor time it spent
// on the way, and its resident memory once the window stands, for teilwerk and for the minimal Qt
// Widgets window built beside it.
//
// A window is shown to the user when its contents reach the screen, not when it is mapped: the
// benchmark watches the root window for new top-levels (no window manager runs on the virtual
// display, so a program's own windows are the root's children), puts an XDamage object on each
// as it is created, and counts the first damage reported after the window's map. Qt's xcb
// backend creates its windows without a background, so the map itself draws nothing; the first
// damage is the first image Qt puts into the window, after its whole first paint into the
// backing store. (A window with a background would be damaged by the server's fill at its map,
// before the program drew anything; telling that fill from a fast first paint would depend on
// how soon the benchmark reads its events, so only programs whose windows have no background, as
// Qt's, are measured right.) The map is kept as a secondary figure. The processor time (user and
// system, all threads, those already ended included) is read from the process's CPU-time clock as
// soon as the damage is seen; its nanoseconds tell apart what the clock ticks of /proc/PID/stat (10
// ms) would not. The resident set is read from /proc half a second later. Both programs are run
// alternately, so a slower phase of a busy machine falls on both. A program that maps no window,
// or maps one and never draws into it, ends the benchmark with a message and exit code 1.
//
// Reading the figures: the minimal window has a fixed size, so it loads fontconfig's
// configuration and its first font only for its first paint, after its map; teilwerk lays its
// window out in its font, so that work counts before its map. Up to the first paint both have
// done it.
//
// teilwerk_startup_bench A B [NAME_A NAME_B] compares two builds of a program instead (say, this
// change against the build before it). There is no target then: each figure's difference of
// medians, A minus B, is given with a 95% interval from resampling both programs' starts, and a
// difference whose interval includes zero is within the run-to-run noise.

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <poll.h>
#include <random>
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
    double secondsToMap;
    double secondsToPaint;
    double cpuSecondsToPaint;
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

// A window created and destroyed again before the benchmark asked for its damage gives a
// BadDrawable (or BadDamage on the way out); that window was never shown, so it is ignored.
int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

// What the benchmark's connection sees of one program's start.
class WindowWatch {
  public:
    WindowWatch() : m_display(XOpenDisplay(nullptr)) {
        if (!m_display)
            throw std::runtime_error("no X display (DISPLAY is not set or not reachable)");
        int errorBase = 0;
        if (!XDamageQueryExtension(m_display, &m_damageEventBase, &errorBase))
            throw std::runtime_error("the X server has no DAMAGE extension");
        XSetErrorHandler(ignoreXError);
        XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
        XSync(m_display, False);
    }
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;
    ~WindowWatch() {
        // Closing the connection frees its damage objects.
        XCloseDisplay(m_display);
    }

    // Handles what has arrived, or waits up to 100 ms for something to arrive.
    void handleEvents() {
        if (XPending(m_display) == 0) {
            pollfd fd = {ConnectionNumber(m_display), POLLIN, 0};
            poll(&fd, 1, 100);
        }
        while (!painted() && XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == CreateNotify) {
                // Before the map, so that no drawing can come before the damage object.
                m_damages.emplace(
                    event.xcreatewindow.window,
                    XDamageCreate(m_display, event.xcreatewindow.window, XDamageReportNonEmpty));
            } else if (event.type == MapNotify && !mapped()) {
                m_shown = event.xmap.window;
                m_mapped = Clock::now();
            } else if (event.type == m_damageEventBase + XDamageNotify) {
                const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
                if (mapped() && damage.drawable == m_shown)
                    m_painted = Clock::now();
            }
        }
    }

    bool mapped() const { return m_mapped.has_value(); }
    bool painted() const { return m_painted.has_value(); }
    Clock::time_point mapTime() const { return *m_mapped; }
    Clock::time_point paintTime() const { return *m_painted; }

  private:
    Display* m_display;
    int m_damageEventBase = 0;
    std::map<Window, Damage> m_damages;
    Window m_shown = None;
    std::optional<Clock::time_point> m_mapped, m_painted;
};

Sample startOnce(const char* executable) {
    WindowWatch watch;
    char* argv[] = {const_cast<char*>(executable), nullptr};
    pid_t pid = -1;
    const Clock::time_point start = Clock::now();
    if (posix_spawn(&pid, executable, nullptr, nullptr, argv, environ) != 0)
        throw std::runtime_error(std::string("cannot start ") + executable);

    const Clock::time_point giveUp = start + std::chrono::seconds(30);
    while (!watch.painted() && Clock::now() < giveUp)
        watch.handleEvents();
    const double cpu = cpuSeconds(pid);

    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long resident = residentKiB(pid);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!watch.mapped())
        throw std::runtime_error(std::string(executable) + " showed no window within 30 s");
    if (!watch.painted())
        throw std::runtime_error(std::string(executable) +
                                 " mapped its window but drew nothing into it within 30 s");
    const auto seconds = [start](Clock::time_point t) {
        return std::chrono::duration<double>(t - start).count();
    };
    return {seconds(watch.mapTime()), seconds(watch.paintTime()), cpu, resident};
}

std::map<std::string, std::vector<Sample>> samples;
// The two programs; the command line may name two others to compare.
const char* teilwerkProgram = TEILWERK_EXE;
const char* minimalProgram = MINIMAL_WINDOW_EXE;
bool comparing = false;
std::string nameA = "teilwerk", nameB = "minimal window";

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Medians {
    double secondsToMap, secondsToPaint, cpuSeconds, kiB;
};

Medians mediansOf(const std::string& name) {
    std::vector<double> map, paint, cpu, kiB;
    for (const Sample& s : samples[name]) {
        map.push_back(s.secondsToMap);
        paint.push_back(s.secondsToPaint);
        cpu.push_back(s.cpuSecondsToPaint);
        kiB.push_back(static_cast<double>(s.residentKiB));
    }
    return {median(map), median(paint), median(cpu), median(kiB)};
}

// One iteration starts both programs, in alternating order; the benchmark's time is teilwerk's
// to its first paint.
void BM_StartToFirstPaint(benchmark::State& state) {
    int round = 0;
    for (auto _ : state) {
        const bool teilwerkFirst = round++ % 2 == 0;
        for (int i = 0; i < 2; ++i) {
            const bool teilwerk = (i == 0) == teilwerkFirst;
            const Sample s = startOnce(teilwerk ? teilwerkProgram : minimalProgram);
            samples[teilwerk ? "teilwerk" : "minimal"].push_back(s);
            if (teilwerk)
                state.SetIterationTime(s.secondsToPaint);
        }
    }
    const Medians ours = mediansOf("teilwerk"), minimal = mediansOf("minimal");
    // When two builds are compared, the counters are named A and B after the report's lines.
    const std::string a = comparing ? "A" : "teilwerk", b = comparing ? "B" : "minimal";
    state.counters[b + "_ms"] = minimal.secondsToPaint * 1e3;
    state.counters[a + "_rss_KiB"] = ours.kiB;
    state.counters[b + "_rss_KiB"] = minimal.kiB;
    state.counters[a + "_cpu_ms"] = ours.cpuSeconds * 1e3;
    state.counters[b + "_cpu_ms"] = minimal.cpuSeconds * 1e3;
    state.counters["time_ratio"] = ours.secondsToPaint / minimal.secondsToPaint;
    state.counters["cpu_ratio"] = ours.cpuSeconds / minimal.cpuSeconds;
    state.counters["rss_ratio"] = ours.kiB / minimal.kiB;
}

BENCHMARK(BM_StartToFirstPaint)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

// A 95% interval for median(a) - median(b), from 2000 resamples of each with replacement. The
// seed is fixed, so that the same samples give the same interval.
std::pair<double, double> differenceInterval(const std::vector<double>& a,
                                             const std::vector<double>& b) {
    std::mt19937 random(20261216);
    const auto resampledMedian = [&random](const std::vector<double>& values) {
        std::uniform_int_distribution<size_t> pick(0, values.size() - 1);
        std::vector<double> drawn(values.size());
        for (double& v : drawn)
            v = values[pick(random)];
        return median(drawn);
    };
    std::vector<double> differences(2000);
    for (double& d : differences)
        d = resampledMedian(a) - resampledMedian(b);
    std::sort(differences.begin(), differences.end());
    return {differences[50], differences[1949]};
}

// One figure of both programs, read from each sample by figure and shown times scale in unit.
template <class Figure>
void compare(const char* what, Figure figure, double scale, const char* unit) {
    const auto values = [&](const std::string& name) {
        std::vector<double> v;
        for (const Sample& s : samples[name])
            v.push_back(figure(s));
        return v;
    };
    const std::vector<double> a = values("teilwerk"), b = values("minimal");
    const double difference = median(a) - median(b);
    const auto [low, high] = differenceInterval(a, b);
    const char* verdict = low <= 0 && 0 <= high ? "within the noise"
                          : difference > 0      ? "A is higher"
                                                : "A is lower";
    std::printf("  %-31s A %.1f %s, B %.1f %s; A - B %+.1f %s (95%%: %+.1f to %+.1f): %s\n", what,
                median(a) * scale, unit, median(b) * scale, unit, difference * scale, unit,
                low * scale, high * scale, verdict);
}

void reportComparison() {
    std::printf("\nmedians over %zu starts each, A = %s, B = %s\n", samples["teilwerk"].size(),
                nameA.c_str(), nameB.c_str());
    compare(
        "start to first paint:", [](const Sample& s) { return s.secondsToPaint; }, 1e3, "ms");
    compare(
        "processor time to first paint:", [](const Sample& s) { return s.cpuSecondsToPaint; }, 1e3,
        "ms");
    compare(
        "resident memory:", [](const Sample& s) { return static_cast<double>(s.residentKiB); },
        1.0 / 1024, "MiB");
    compare(
        "start to map (secondary):", [](const Sample& s) { return s.secondsToMap; }, 1e3, "ms");
}

void report() {
    const Medians ours = mediansOf("teilwerk"), minimal = mediansOf("minimal");
    const double timeRatio = ours.secondsToPaint / minimal.secondsToPaint;
    const double cpuRatio = ours.cpuSeconds / minimal.cpuSeconds;
    const double rssRatio = ours.kiB / minimal.kiB;
    std::printf("\nmedians over %zu starts each\n", samples["teilwerk"].size());
    std::printf("  start to first paint:          teilwerk %.1f ms, minimal window %.1f ms, "
                "ratio %.2f (target <= %.2f)\n",
                ours.secondsToPaint * 1e3, minimal.secondsToPaint * 1e3, timeRatio, target);
    std::printf("  processor time to first paint: teilwerk %.1f ms, minimal window %.1f ms, "
                "ratio %.2f (target <= %.2f)\n",
                ours.cpuSeconds * 1e3, minimal.cpuSeconds * 1e3, cpuRatio, target);
    std::printf("  resident memory:               teilwerk %.0f KiB, minimal window %.0f KiB, "
                "ratio %.2f (target <= %.2f)\n",
                ours.kiB, minimal.kiB, rssRatio, target);
    std::printf("  (start to map, no target:      teilwerk %.1f ms, minimal window %.1f ms, "
                "ratio %.2f)\n",
                ours.secondsToMap * 1e3, minimal.secondsToMap * 1e3,
                ours.secondsToMap / minimal.secondsToMap);
    const bool within = timeRatio <= target && cpuRatio <= target && rssRatio <= target;
    std::printf("  %s\n", within ? "within target" : "OUTSIDE the target");
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc == 3 || argc == 5) {
        teilwerkProgram = argv[1];
        minimalProgram = argv[2];
        comparing = true;
        nameA = argc == 5 ? argv[3] : argv[1];
        nameB = argc == 5 ? argv[4] : argv[2];
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: teilwerk_startup_bench [A B [NAME_A NAME_B]]\n");
        return 2;
    }
    try {
        // Once each before measuring: both then start from a warm file cache.
        startOnce(teilwerkProgram);
        startOnce(minimalProgram);
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "teilwerk_startup_bench: %s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    if (comparing)
        reportComparison();
    else
        report();
    return 0;
}
