/*
 * Jobs pass from decode() through a mutex-guarded queue to one thread, which decodes with the lock
 * released and posts texture creation and callback together to the main thread. The destructor
 * drops the queue and joins, so it waits for a decode already in progress.
 */
#include "engine/net/PictureWorker.h"

#include "engine/scene/Director.h"

#include <memory>

namespace eng {

PictureWorker& PictureWorker::shared()
{
    static PictureWorker worker;
    return worker;
}

// worker_ is declared last in the class, so the mutex, the condition variable, the queue and the
// flag are constructed before the thread starts using them.
PictureWorker::PictureWorker() : worker_([this] { workerLoop(); }) {}

PictureWorker::~PictureWorker()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    worker_.join();
}

void PictureWorker::decode(std::vector<char> bytes, std::string name, PictureLimits limits, Done done)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back({std::move(bytes), std::move(name), limits, std::move(done)});
    }
    wake_.notify_one();
}

void PictureWorker::workerLoop()
{
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // The predicate covers spurious wakeups and jobs queued before the wait began.
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        // Shared, so the posted task (a copyable function) can move the
        // pixels into the texture without copying them.
        auto picture = std::make_shared<DecodedPicture>();
        bool ok = DownloadedPicture::decodePixels(reinterpret_cast<const unsigned char*>(job.bytes.data()),
                                                  job.bytes.size(), job.name, job.limits, *picture);
        job.bytes = {};
        Director::getInstance()->postToMainThread(
            [ok, picture, name = std::move(job.name), done = std::move(job.done)] {
                done(ok ? DownloadedPicture::toTexture(std::move(*picture), name) : nullptr);
            });
    }
}

} // namespace eng
