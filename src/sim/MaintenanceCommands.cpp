#include "sim/Kx5Device.h"

namespace kx5::sim {

// The device side of clock, restart, counter reset, password change and the bootloader.
void Kx5Device::installMaintenanceCommands() {}

}  // namespace kx5::sim
