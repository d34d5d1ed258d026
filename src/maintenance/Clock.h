#pragma once
// The payload of the clock command: year (two digits), month, day, hour,
// minute, second, each a plain byte.
#include "platform/Bytes.h"
#include "platform/Host.h"

namespace kx5 {

// From one reading of the clock, so that date and time belong to the same instant.
Bytes BuildClockPayload(const LocalDateTime& now);

}  // namespace kx5
