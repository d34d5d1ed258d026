#pragma once
// The status of a simulated KX-5 that has just been switched on: the modem
// climbs through its start-up states to "connected", the inputs change now and
// then, the temperature drifts. The same poll number always gives the same record.
#include "status/StatusRecord.h"

namespace kx5::sim {

StatusRecord LiveStatus(int poll);

}  // namespace kx5::sim
