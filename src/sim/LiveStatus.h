#pragma once
// The status record of a simulated KX-5 that has just been switched on: the
// modem climbs through its start-up states to "connected", the inputs change now
// and then, the temperature drifts. The same poll number always gives the same record.
#include "platform/Bytes.h"

namespace kx5::sim {

Bytes LiveStatusRecord(int poll);

}  // namespace kx5::sim
