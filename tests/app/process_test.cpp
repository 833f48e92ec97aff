// SPDX-License-Identifier: MIT
// The real executable as the desktop starts and ends it: a child process on the offscreen
// platform, given arguments it must ignore, ended by the signals of a closing session.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;

// True once the process has a handler for the signal (the start-up has come that far).
bool catches(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

// Waits for the child's end; -1 when it has not ended in time (it is then killed).
int exitStatus(pid_t pid, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(10ms);
    }
    return status;
}

pid_t start(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    return pid;
}

TEST(Process, EndsWith0OnTheSignalsOfAClosingSession) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        // Qt's options would pick another platform and turn the layout around if they were read.
        const pid_t pid = start({TEILWERK_EXE, "-platform", "xcb", "-reverse", "datei.txt"});
        ASSERT_GT(pid, 0);
        const auto until = std::chrono::steady_clock::now() + 60s;
        while (!catches(pid, signal) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(10ms);
        // Once per start-up phase: the handler exists, and later the loop runs; both must end
        // with 0, so the signal is sent as soon as the handler is there.
        kill(pid, signal);
        const int status = exitStatus(pid, 60s);
        ASSERT_NE(status, -1) << "did not end";
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

// Processor time in clock ticks, user and system.
long cpuTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields after the parenthesised name: state is field 3, utime 14, stime 15.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::stol(field);
        if (i == 15)
            stime = std::stol(field);
    }
    return utime + stime;
}

// True once the process has taken no processor time for a whole second, within the limit.
bool settles(pid_t pid, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    long ticks = cpuTicks(pid);
    while (std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(1s);
        const long now = cpuTicks(pid);
        if (now == ticks)
            return true;
        ticks = now;
    }
    return false;
}

// The waiting loop: no timer and no polling, so an idle window takes no processor time; a
// SIGTERM then ends it with 0.
TEST(Process, IdleTakesNoProcessorTimeAndSigtermEndsWith0) {
    const pid_t pid = start({TEILWERK_EXE});
    ASSERT_GT(pid, 0);
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (!catches(pid, SIGTERM) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(10ms);
    // The start-up goes on after the handler appears, for seconds in a sanitizer build on a busy
    // machine: once it has ended, the loop waits for events.
    EXPECT_TRUE(settles(pid, 100s)) << "the start-up never came to rest";
    const long before = cpuTicks(pid);
    std::this_thread::sleep_for(2s);
    EXPECT_LE(cpuTicks(pid) - before, 1) << "the idle process was woken up";
    kill(pid, SIGTERM);
    const int status = exitStatus(pid, 60s);
    ASSERT_TRUE(status != -1 && WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace

TEST(Process, WithoutADisplayEndsWith1AndOneLineOnStandardError) {
    const std::string err = testing::TempDir() + "teilwerk-nodisplay.err";
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb " +
                                std::string(TEILWERK_EXE) + " 2>" + err;
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream in(err);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_NE(text.find("keine Anzeige"), std::string::npos) << text;
}
