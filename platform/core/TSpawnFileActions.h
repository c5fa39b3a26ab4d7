#pragma once

#include <spawn.h>

// Owns a posix_spawn file-actions object: what the child does with its descriptors before it runs
// the program. Each step is checked as it is added; a failure throws ESystemError naming the call.
class TSpawnFileActions {
public:
    TSpawnFileActions();
    TSpawnFileActions(const TSpawnFileActions&) = delete;
    TSpawnFileActions& operator=(const TSpawnFileActions&) = delete;
    ~TSpawnFileActions();

    // The child's ChildFd becomes a copy of our Fd.
    void AddDup2(int Fd, int ChildFd);
    // The child opens Path as its ChildFd.
    void AddOpen(int ChildFd, const char* Path, int Flags);
    // The child closes every descriptor from Lowest up, those without FD_CLOEXEC too.
    void AddCloseFrom(int Lowest);
    [[nodiscard]] const posix_spawn_file_actions_t* Get() const { return &Actions_; }

private:
    posix_spawn_file_actions_t Actions_{};
};
