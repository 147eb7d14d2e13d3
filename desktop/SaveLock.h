#pragma once
// One running game per save: an advisory lock on a file beside the save
// ("hookly_rms_db.lock"), holding the process id of its owner. The kernel
// drops the lock when its process ends however it ends, so a lock left by a
// crashed game is simply taken over by the next start.
#include <string>

class SaveLock {
  public:
    enum class State { Held, Busy, Unavailable };
    static constexpr const char* kFileName = "hookly_rms_db.lock";

    // Tries once. Busy: another process holds it (holder() names it);
    // Unavailable: the file cannot be made (an unwritable folder, which the
    // save reports on its own), so nothing is locked.
    explicit SaveLock(const std::string& dir);
    ~SaveLock();
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

    State state() const { return state_; }
    // "process 1234 (hookly)", or "another process" when it cannot be told.
    const std::string& holder() const { return holder_; }

  private:
    std::string path_;
    int fd_ = -1;
    State state_ = State::Unavailable;
    std::string holder_;
};
