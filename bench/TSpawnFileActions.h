#pragma once

#include <spawn.h>

// Owns a posix_spawn file-actions object. Each action is checked as it is added: a failure
// throws ESystemError with the call's name.
class TSpawnFileActions {
public:
    TSpawnFileActions();
    TSpawnFileActions(const TSpawnFileActions&) = delete;
    TSpawnFileActions& operator=(const TSpawnFileActions&) = delete;
    ~TSpawnFileActions();

    void AddDup2(int Fd, int ChildFd);
    void AddOpen(int ChildFd, const char* Path, int Flags);
    [[nodiscard]] const posix_spawn_file_actions_t* Get() const { return &Actions_; }

private:
    posix_spawn_file_actions_t Actions_{};
};
