/*
 * Records the descriptor steps a spawned child will carry out; nothing is opened or closed here.
 * The child performs them in the order they were added, so an AddCloseFrom placed before an
 * AddDup2 can close the descriptor that the copy needs.
 */
#include "core/TSpawnFileActions.h"

#include "core/ESystemError.h"

TSpawnFileActions::TSpawnFileActions() {
    CheckReturnedError("posix_spawn_file_actions_init", posix_spawn_file_actions_init(&Actions_));
}

TSpawnFileActions::~TSpawnFileActions() {
    posix_spawn_file_actions_destroy(&Actions_);
}

void TSpawnFileActions::AddDup2(int Fd, int ChildFd) {
    CheckReturnedError("posix_spawn_file_actions_adddup2",
                       posix_spawn_file_actions_adddup2(&Actions_, Fd, ChildFd));
}

void TSpawnFileActions::AddOpen(int ChildFd, const char* Path, int Flags) {
    // The mode of 0 matters only if Flags asks for the file to be created.
    CheckReturnedError("posix_spawn_file_actions_addopen",
                       posix_spawn_file_actions_addopen(&Actions_, ChildFd, Path, Flags, 0));
}

void TSpawnFileActions::AddCloseFrom(int Lowest) {
    CheckReturnedError("posix_spawn_file_actions_addclosefrom_np",
                       posix_spawn_file_actions_addclosefrom_np(&Actions_, Lowest));
}
