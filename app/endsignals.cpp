// SPDX-License-Identifier: MIT
#include "endsignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace teilwerk {

namespace {
constexpr int endingSignals[] = {SIGTERM, SIGHUP, SIGINT};
// The write end for the handler; only one EndSignals lives at a time.
volatile sig_atomic_t writeEnd = -1;
} // namespace

EndSignals::EndSignals() {
    if (pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_pipe[0] = m_pipe[1] = -1;
        return; // the signals keep their default action, which also ends the process
    }
    writeEnd = m_pipe[1];
    struct sigaction action = {};
    action.sa_handler = &EndSignals::onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i)
        sigaction(endingSignals[i], &action, &m_previous[i]);
}

EndSignals::~EndSignals() {
    if (m_pipe[1] < 0)
        return;
    for (int i = 0; i < 3; ++i)
        sigaction(endingSignals[i], &m_previous[i], nullptr);
    writeEnd = -1;
    m_notifier.reset();
    close(m_pipe[0]);
    close(m_pipe[1]);
}

void EndSignals::onSignal(int) {
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a pending ending; losing this byte loses nothing.
    [[maybe_unused]] const ssize_t written = write(writeEnd, &byte, 1);
    errno = savedErrno;
}

void EndSignals::listen() {
    if (m_pipe[0] < 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &EndSignals::drainAndQuit);
}

void EndSignals::drainAndQuit() {
    char buffer[64];
    while (read(m_pipe[0], buffer, sizeof buffer) > 0) {
    }
    // Leaves every running loop, an error box's included, and the main loop returns 0.
    QCoreApplication::exit(0);
}

} // namespace teilwerk
