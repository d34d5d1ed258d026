#include "sim/Kx5Device.h"

namespace kx5::sim {

// The device side of the 41 configuration parameters: read (even codes) and write (odd codes).
void Kx5Device::installConfigCommands() {}

}  // namespace kx5::sim
