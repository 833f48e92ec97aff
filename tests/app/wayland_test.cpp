// SPDX-License-Identifier: MIT
// The real executable on a Wayland session: a headless Weston of its own, the program started on
// Qt's Wayland platform, and what the two tell each other (libwayland's protocol log of the
// program, WAYLAND_DEBUG=client). The window has appeared when Weston has seen it: a toplevel with
// the window's title, configured and acknowledged, then a buffer attached and committed to its
// surface (Qt commits one only once the window has been painted into it), and the surface put on
// Weston's output.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <poll.h>
#include <regex>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Generous: the sanitized build on a busy two-core machine.
constexpr auto deadline = 120s;

// A child process, ended (SIGTERM, then SIGKILL) when the object goes.
class Child {
  public:
    // Starts argv[0] with the given environment; stderrTo receives its standard error (-1: the
    // test's own), its standard output is discarded.
    Child(std::vector<std::string> argv, std::vector<std::string> env, int stderrTo = -1) {
        std::vector<char*> args, vars;
        for (std::string& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        for (std::string& v : env)
            vars.push_back(v.data());
        vars.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        if (stderrTo >= 0)
            posix_spawn_file_actions_adddup2(&actions, stderrTo, 2);
        m_error = posix_spawnp(&m_pid, args[0], &actions, nullptr, args.data(), vars.data());
        posix_spawn_file_actions_destroy(&actions);
        if (m_error != 0)
            m_pid = -1;
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { end(); }

    bool started() const { return m_pid > 0; }
    int error() const { return m_error; }
    bool running() {
        if (m_pid <= 0)
            return false;
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == 0)
            return true;
        m_pid = -1;
        return false;
    }
    void end() {
        if (!running())
            return;
        kill(m_pid, SIGTERM);
        const auto until = Clock::now() + 30s;
        while (running() && Clock::now() < until)
            std::this_thread::sleep_for(10ms);
        if (running()) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

  private:
    pid_t m_pid = -1;
    int m_error = 0;
};

// The environment of this process without the given variables, plus the given settings.
std::vector<std::string> environmentWith(const std::vector<std::string>& drop,
                                         const std::vector<std::string>& add) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        bool dropped = false;
        for (const std::string& d : drop)
            dropped = dropped || name == d;
        if (!dropped)
            env.push_back(entry);
    }
    env.insert(env.end(), add.begin(), add.end());
    return env;
}

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the protocol log has shown so far of the window titled "Teilwerk".
class WindowSeen {
  public:
    void read(const std::string& line) {
        static const std::regex getXdgSurface(
            R"(get_xdg_surface\(new id xdg_surface[@#](\d+), wl_surface[@#](\d+)\))");
        static const std::regex getToplevel(
            R"(xdg_surface[@#](\d+)\.get_toplevel\(new id xdg_toplevel[@#](\d+)\))");
        static const std::regex title(R"(xdg_toplevel[@#](\d+)\.set_title\("Teilwerk"\))");
        static const std::regex sizeLimit(
            R"(xdg_toplevel[@#](\d+)\.set_(min|max)_size\((\d+), (\d+)\))");
        static const std::regex ack(R"(xdg_surface[@#](\d+)\.ack_configure\()");
        static const std::regex attach(R"(wl_surface[@#](\d+)\.attach\(wl_buffer[@#]\d+)");
        static const std::regex commit(R"(wl_surface[@#](\d+)\.commit\(\))");
        static const std::regex enter(R"(wl_surface[@#](\d+)\.enter\(wl_output)");
        std::smatch m;
        if (std::regex_search(line, m, getXdgSurface)) {
            m_surfaceOf[m[1]] = m[2];
        } else if (std::regex_search(line, m, getToplevel)) {
            m_xdgSurfaceOf[m[2]] = m[1];
        } else if (std::regex_search(line, m, title)) {
            if (!m_toplevel && m_xdgSurfaceOf.count(m[1])) {
                m_toplevel = m[1];
                m_xdgSurface = m_xdgSurfaceOf[m[1]];
                m_surface = m_surfaceOf[*m_xdgSurface];
            }
        } else if (std::regex_search(line, m, sizeLimit)) {
            auto& limit = m[2] == "min" ? m_minSize : m_maxSize;
            limit[m[1]] = m[3].str() + "x" + m[4].str();
        } else if (std::regex_search(line, m, ack)) {
            acknowledged = acknowledged || (m_xdgSurface && m[1] == *m_xdgSurface);
        } else if (std::regex_search(line, m, attach)) {
            bufferAttached = bufferAttached || (acknowledged && ours(m[1]));
        } else if (std::regex_search(line, m, commit)) {
            bufferCommitted = bufferCommitted || (bufferAttached && ours(m[1]));
        } else if (std::regex_search(line, m, enter)) {
            onOutput = onOutput || (bufferCommitted && ours(m[1]));
        }
    }

    bool toplevel() const { return m_toplevel.has_value(); }
    bool shown() const { return bufferCommitted && onOutput; }
    // The size limits the window set, "WxH"; empty when it set none.
    std::string minSize() const { return limit(m_minSize); }
    std::string maxSize() const { return limit(m_maxSize); }

    bool acknowledged = false;
    bool bufferAttached = false;
    bool bufferCommitted = false;
    bool onOutput = false;

  private:
    bool ours(const std::string& surface) const { return m_surface && surface == *m_surface; }
    std::string limit(const std::map<std::string, std::string>& limits) const {
        const auto found = m_toplevel ? limits.find(*m_toplevel) : limits.end();
        return found == limits.end() ? "" : found->second;
    }

    std::map<std::string, std::string> m_surfaceOf, m_xdgSurfaceOf, m_minSize, m_maxSize;
    std::optional<std::string> m_toplevel, m_xdgSurface, m_surface;
};

TEST(Wayland, TheWindowIsMappedAndPaintedUnderAWaylandCompositor) {
    ASSERT_TRUE(std::filesystem::exists(QT_WAYLAND_PLATFORM_PLUGIN))
        << "Qt's Wayland platform plugin is not installed (Debian: qt6-wayland): "
        << QT_WAYLAND_PLATFORM_PLUGIN;

    // A runtime directory of its own, as the session would give, for Weston's socket.
    std::string runtimeDir = testing::TempDir() + "teilwerk-wayland.XXXXXX";
    ASSERT_NE(mkdtemp(runtimeDir.data()), nullptr) << std::strerror(errno);
    struct Remove {
        std::string path;
        ~Remove() { std::filesystem::remove_all(path); }
    } removeRuntimeDir{runtimeDir};
    const std::string socket = "teilwerk-test";
    const std::string westonLog = runtimeDir + "/weston.log";

    // Weston's standard error goes to a file: the clients it starts would keep a pipe of the test
    // run open for as long as they live.
    const int westonErr =
        open((runtimeDir + "/weston.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(westonErr, 0) << std::strerror(errno);
    Child weston(
        {"weston", "--backend=headless-backend.so", "--socket=" + socket, "--idle-time=0",
         "--no-config", "--log=" + westonLog},
        environmentWith({"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_RUNTIME_DIR"},
                        {"XDG_RUNTIME_DIR=" + runtimeDir}),
        westonErr);
    close(westonErr);
    ASSERT_TRUE(weston.started()) << "Weston does not start (Debian: weston): "
                                  << std::strerror(weston.error());
    const auto until = Clock::now() + deadline;
    while (!std::filesystem::exists(runtimeDir + "/" + socket) && weston.running() &&
           Clock::now() < until)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(std::filesystem::exists(runtimeDir + "/" + socket))
        << "Weston opened no socket\n"
        << fileText(westonLog) << fileText(runtimeDir + "/weston.err");

    int pipeEnds[2];
    ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
    Child teilwerk({TEILWERK_EXE},
                   environmentWith({"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET",
                                    "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM", "WAYLAND_DEBUG"},
                                   {"XDG_RUNTIME_DIR=" + runtimeDir, "WAYLAND_DISPLAY=" + socket,
                                    "QT_QPA_PLATFORM=wayland", "WAYLAND_DEBUG=client"}),
                   pipeEnds[1]);
    close(pipeEnds[1]);
    ASSERT_TRUE(teilwerk.started()) << std::strerror(teilwerk.error());

    // The protocol log as it comes, until the window is shown, the program ends, or time is up.
    WindowSeen seen;
    std::string pending, messages; // messages: the lines that are no protocol, for the report
    bool open = true;
    while (open && !seen.shown() && Clock::now() < until) {
        pollfd fd{pipeEnds[0], POLLIN, 0};
        if (poll(&fd, 1, 100) <= 0)
            continue;
        char buffer[65536];
        const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
        if (n <= 0) {
            open = n < 0 && errno == EINTR;
            continue;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            seen.read(line);
            if (line.rfind("[", 0) != 0)
                messages += line + "\n";
        }
    }
    close(pipeEnds[0]);

    EXPECT_TRUE(seen.toplevel()) << "no window titled \"Teilwerk\" was made a toplevel";
    EXPECT_TRUE(seen.acknowledged) << "its first configure was not acknowledged";
    EXPECT_TRUE(seen.bufferAttached) << "no buffer was attached to it";
    EXPECT_TRUE(seen.bufferCommitted) << "no buffer was committed to it";
    EXPECT_TRUE(seen.onOutput) << "Weston did not put it on its output";
    // Its size is fixed: the compositor is told that it cannot be resized.
    EXPECT_NE(seen.minSize(), "");
    EXPECT_EQ(seen.minSize(), seen.maxSize());
    if (!seen.shown())
        ADD_FAILURE() << "the program said:\n"
                      << messages << "Weston said:\n"
                      << fileText(westonLog);
}

} // namespace
