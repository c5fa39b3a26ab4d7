#pragma once

// Owns one file descriptor and closes it exactly once. On Linux close is never retried after
// EINTR: the descriptor is gone either way, and a retry could close one another thread just got.
class THandle {
public:
    THandle() = default;
    explicit THandle(int Fd) : Fd_(Fd) {}
    THandle(THandle&& Other) noexcept : Fd_(Other.Release()) {}
    THandle& operator=(THandle&& Other) noexcept;
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    ~THandle() { Close(); }

    [[nodiscard]] int Get() const { return Fd_; }
    [[nodiscard]] bool IsOpen() const { return Fd_ >= 0; }
    int Release();
    void Close();

private:
    int Fd_ = -1;
};
