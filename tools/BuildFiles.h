#pragma once

#include <cstdint>
#include <span>
#include <string>

// File access for the build-time tools. Each failure throws ESystemError naming the call, the path
// and the system's reason.

[[nodiscard]] std::string ReadWholeFile(const std::string& Path);

// Writes Bytes under a temporary name beside Path and renames it into place, so a failed or
// interrupted run never leaves a partial file that a later build would take as up to date.
void ReplaceFile(const std::string& Path, std::span<const std::uint8_t> Bytes);
void ReplaceFile(const std::string& Path, const std::string& Text);
