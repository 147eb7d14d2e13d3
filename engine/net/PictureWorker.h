#pragma once
// Decodes downloaded pictures off the frame thread. One worker thread takes
// the jobs in order; each result (the pixels, already RGBA) is posted to the
// main thread, where it becomes a texture and the completion runs, so the
// frame thread never spends a frame on inflating and unfiltering. Whatever
// HTTP backend fetched the bytes, the decoding is the same.
#include "engine/base/Ref.h"
#include "engine/render/DownloadedPicture.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace eng {

class PictureWorker {
  public:
    // Receives the texture, or null when the picture was refused (logged).
    using Done = std::function<void(RefPtr<Texture>)>;

    // The process-wide worker, started on first use.
    static PictureWorker& shared();
    PictureWorker();
    // Stops the worker; jobs not yet decoded never complete.
    ~PictureWorker();
    PictureWorker(const PictureWorker&) = delete;
    PictureWorker& operator=(const PictureWorker&) = delete;

    // Any thread. `done` runs on the main thread during a later step.
    void decode(std::vector<char> bytes, std::string name, PictureLimits limits, Done done);

  private:
    struct Job {
        std::vector<char> bytes;
        std::string name;
        PictureLimits limits;
        Done done;
    };
    void workerLoop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace eng
