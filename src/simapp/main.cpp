#include <iostream>
#include <string>
#include <vector>

#include "simapp/SimProgram.h"

int main(int argc, char** argv) {
  return kx5::simapp::SimMain(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
