#include "sim/Kx5Device.h"

namespace kx5::sim {

// The device side of the event log: request, header, streamed records, end, stop, erase.
void Kx5Device::installLogCommands() {}

}  // namespace kx5::sim
