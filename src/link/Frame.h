#pragma once
// Command and reply frames: start byte, code, data length, data, and an 8-bit
// additive checksum over every byte before it, the start byte included.
#include <cstddef>
#include <cstdint>

#include "platform/Bytes.h"

namespace kx5 {

inline constexpr std::uint8_t kCommandStart = 'N';  // PC to device
inline constexpr std::uint8_t kReplyStart = 'n';    // device to PC
inline constexpr std::size_t kMaxReplyData = 100;

std::uint8_t FrameChecksum(const std::uint8_t* bytes, std::size_t count);

// The command frame for `code` and `data`; the length byte is taken modulo 256.
Bytes BuildFrame(std::uint8_t code, const Bytes& data);

// A frame with another start byte; the simulated device answers with "n".
Bytes BuildFrameWithStart(std::uint8_t start, std::uint8_t code, const Bytes& data);

// Does a whole frame that checks out begin at `at` in `bytes` (start byte
// `start`, data no longer than `maxData`)?
bool WholeFrameAt(const Bytes& bytes, std::size_t at, std::uint8_t start, std::size_t maxData);
// Does one begin anywhere after `at`?
bool WholeFrameAfter(const Bytes& bytes, std::size_t at, std::uint8_t start, std::size_t maxData);

}  // namespace kx5
