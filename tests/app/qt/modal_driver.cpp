#include "modal_driver.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

namespace tarvoli::qt::testing {
namespace {

constexpr int kTickMs = 10;
constexpr int kGiveUpTicks = 1000;
constexpr int kStableTicks = 3;

}  // namespace

ModalDriver::ModalDriver()
{
    timer_.setInterval(kTickMs);
    connect(&timer_, &QTimer::timeout, this, &ModalDriver::Tick);
    timer_.start();
}

void ModalDriver::Add(QString label, Step step)
{
    steps_.push_back({std::move(label), std::move(step)});
}

void ModalDriver::Tick()
{
    // A step that spins an event loop of its own must not be offered the window again.
    if (steps_.empty() || inStep_) {
        return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    // A window that has just come back on top may still wait for the loop above it to
    // return; it is offered only once it has stayed on top for a while.
    stableTicks_ = (modal == lastModal_) ? stableTicks_ + 1 : 0;
    lastModal_ = modal;
    if (modal && modal->isVisible() && stableTicks_ >= kStableTicks) {
        inStep_ = true;
        const bool took = steps_.front().step(modal);
        inStep_ = false;
        if (took) {
            steps_.pop_front();
            idleTicks_ = 0;
            return;
        }
    }
    if (++idleTicks_ < kGiveUpTicks) {
        return;
    }
    stuckAt_ = steps_.front().label;
    qWarning("modal driver gave up at step \"%s\"", qPrintable(stuckAt_));
    steps_.clear();
    // Close from the top down until nothing modal is left.
    while (QWidget* top = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(top)) {
            dialog->done(QDialog::Rejected);
        } else {
            top->close();
        }
        QCoreApplication::processEvents();
        if (QApplication::activeModalWidget() == top) {
            break;
        }
    }
}

void Soon(std::function<void()> action)
{
    QTimer::singleShot(0, qApp, std::move(action));
}

}  // namespace tarvoli::qt::testing
