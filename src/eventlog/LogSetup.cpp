#include "app/TMain.h"

namespace kx5 {

// Creation steps of the event log and the maintenance buttons: their handlers
// and the replies they register with the dispatcher.
void TMain::SetupLogAndMaintenance() {}

}  // namespace kx5
