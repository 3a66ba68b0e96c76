/*
 * Keeps a background read alive across two threads: the detached thread and the queued calls share
 * ownership of the worker, so it lasts until the last of them ends.
 */
#include "app/worker_read.h"

#include <thread>
#include <utility>

namespace tarvoli {

std::shared_ptr<WorkerRead> WorkerRead::Start(std::shared_ptr<BackgroundRead> read, Post post)
{
    auto worker = std::make_shared<WorkerRead>(std::move(read), std::move(post));
    std::thread([worker] {
        worker->read_->Run(*worker);
        worker->post_([worker] {
            // Cancelled by now, or done: either way it is over.
            if (!worker->cancelled_.exchange(true)) {
                worker->read_->OnDone();
            }
        });
    }).detach();
    return worker;
}

void WorkerRead::Progress(std::string text)
{
    post_([self = shared_from_this(), text = std::move(text)] {
        // Tested when the call runs, not when it is queued, so a Cancel in between drops the text.
        if (!self->cancelled_) {
            self->read_->OnProgress(text);
        }
    });
}

}  // namespace tarvoli
