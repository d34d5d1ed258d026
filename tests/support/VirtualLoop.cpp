// Filled in by the virtual-time loop.
