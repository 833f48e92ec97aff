// SPDX-License-Identifier: MIT
#pragma once

// Tests that run a real event loop drive it from a short repeating timer: each tick looks for an
// open error box, records what the user would see in it, and presses its OK button.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <vector>

struct SeenBox {
    QString title, text;
    QMessageBox::Icon icon;
    int buttons;
    QMessageBox::StandardButtons standardButtons;
};

class BoxWatch : public QObject {
  public:
    // tick runs after every look for a box, while no box is open.
    explicit BoxWatch(std::function<void()> tick = {}) : m_tick(std::move(tick)) {
        connect(&m_timer, &QTimer::timeout, this, &BoxWatch::look);
        m_timer.start(5);
    }

    std::vector<SeenBox> boxes;

  private:
    void look() {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes.push_back({box->windowTitle(), box->text(), box->icon(),
                             static_cast<int>(box->buttons().size()), box->standardButtons()});
            if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->reject();
            return;
        }
        if (m_tick)
            m_tick();
    }

    QTimer m_timer;
    std::function<void()> m_tick;
};
