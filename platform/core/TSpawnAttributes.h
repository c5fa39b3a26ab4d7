#pragma once

#include <csignal>
#include <spawn.h>

// Owns a posix_spawn attributes object. Each setting is checked as it is made; a failure throws
// ESystemError naming the call.
class TSpawnAttributes {
public:
    TSpawnAttributes();
    TSpawnAttributes(const TSpawnAttributes&) = delete;
    TSpawnAttributes& operator=(const TSpawnAttributes&) = delete;
    ~TSpawnAttributes();

    // Each takes effect only with its flag (POSIX_SPAWN_SETSIGMASK, POSIX_SPAWN_SETSIGDEF) set.
    void SetSignalMask(const sigset_t& Mask);
    void SetDefaultSignals(const sigset_t& Signals);
    void SetFlags(short Flags);
    [[nodiscard]] const posix_spawnattr_t* Get() const { return &Attributes_; }

private:
    posix_spawnattr_t Attributes_{};
};
