#pragma once
// A short event log for a simulated device that newcomers try the tool on: one
// record of every kind the log view colours differently.
#include <vector>

#include "platform/Bytes.h"

namespace kx5::sim {

std::vector<Bytes> SampleLog();

}  // namespace kx5::sim
