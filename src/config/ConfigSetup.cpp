#include "app/TMain.h"

namespace kx5 {

// Creation steps of the configuration: field colours, temperature defaults and
// the handlers of the configuration controls.
void TMain::SetupConfiguration() {}

}  // namespace kx5
