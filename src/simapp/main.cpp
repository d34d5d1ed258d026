/*
 * Passes the arguments without the program name to SimMain and returns its exit status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "platform/FileAccess.h"
#include "simapp/SimProgram.h"

int main(int argc, char** argv) {
  kx5::IgnoreFileSizeSignal();
  return kx5::simapp::SimMain(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
