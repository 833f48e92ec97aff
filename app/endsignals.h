// SPDX-License-Identifier: MIT
#pragma once

// SIGTERM, SIGHUP and SIGINT end the event loop with exit code 0, at once and without a question.
// The handler only writes one byte into a pipe; the loop reads it through a socket notifier, so
// the ending runs on the GUI thread like every other event and the program keeps no timer.

#include <QObject>

#include <csignal>
#include <memory>

class QSocketNotifier;

namespace teilwerk {

class EndSignals : public QObject {
    Q_OBJECT
  public:
    // Installs the handlers. A signal that arrives from here on is kept in the pipe until
    // listen() runs, so it ends the loop as soon as the loop starts.
    EndSignals();
    // Puts the handlers back as they were.
    ~EndSignals() override;
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

    // Needs the application object: from then on the loop ends with code 0 when a signal came.
    void listen();

  private:
    static void onSignal(int);
    void drainAndQuit();

    int m_pipe[2] = {-1, -1};
    struct sigaction m_previous[3] = {};
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace teilwerk
