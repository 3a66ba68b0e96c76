#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "app/platform.h"

namespace tarvoli {

// For backends: a BackgroundRead on a thread of its own, whose progress and end reach the
// window's thread through `post`, which queues a call there (never runs it at once). The
// thread is detached, so that a read that never returns keeps nobody waiting.
class WorkerRead : public ReadControl, public std::enable_shared_from_this<WorkerRead> {
public:
    using Post = std::function<void(std::function<void()>)>;

    static std::shared_ptr<WorkerRead> Start(std::shared_ptr<BackgroundRead> read, Post post);

    // On the window's thread: nothing of the read reaches the window from now on.
    void Cancel() { cancelled_ = true; }
    bool Cancelled() const override { return cancelled_; }
    void Progress(std::string text) override;

    WorkerRead(std::shared_ptr<BackgroundRead> read, Post post)
        : read_(std::move(read)), post_(std::move(post))
    {
    }

private:
    std::shared_ptr<BackgroundRead> read_;
    Post post_;
    std::atomic<bool> cancelled_{false};
};

}  // namespace tarvoli
