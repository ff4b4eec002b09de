// One Orvik run a folder: two would rewrite each other's coil files and results under one
// another's simulator.
#pragma once

#include <string>

namespace orvik {

// The run folder's lock ("orvik.lock" in the current folder), held while the object lives. A
// folder another living run holds is refused(); the lock of a run that died is free (the system
// lets it go with the process), so the next run takes it over.
class RunLock {
public:
    RunLock();
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;
    ~RunLock();
    // "another Orvik run is using this folder (process N)", or empty when the lock is ours (or
    // cannot be kept at all: a read-only folder, which the run's own writes then name).
    const std::string& refused() const { return refused_; }

private:
    int fd_ = -1;
    std::string path_;
    std::string refused_;
};

}  // namespace orvik
