#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <deque>
#include <functional>

class QWidget;

namespace tarvoli::qt::testing {

// Plays a script against whatever modal window is on top: each step is offered the top
// modal window until it takes it (returns true). A step must never block: actions that open
// another modal window go through Soon(). Gives up after a few seconds without progress,
// closing every window, so that a broken step fails the test instead of hanging it.
class ModalDriver : public QObject {
public:
    using Step = std::function<bool(QWidget* modal)>;

    ModalDriver();
    void Add(QString label, Step step);
    bool Finished() const { return steps_.empty() && stuckAt_.isEmpty(); }
    // The step that was waiting when the driver gave up, or empty.
    const QString& stuckAt() const { return stuckAt_; }

private:
    void Tick();

    struct Entry {
        QString label;
        Step step;
    };
    std::deque<Entry> steps_;
    QTimer timer_;
    int idleTicks_ = 0;
    bool inStep_ = false;
    QWidget* lastModal_ = nullptr;
    int stableTicks_ = 0;
    QString stuckAt_;
};

// Runs `action` from the event loop, after the current step has returned.
void Soon(std::function<void()> action);

}  // namespace tarvoli::qt::testing
