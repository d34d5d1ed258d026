#pragma once
// The host of a program with windows: it can show one of the core's windows modally. A program
// without windows (kx5ctl) needs only the plain Host.
#include "controls/Control.h"
#include "platform/Host.h"

namespace kx5 {

class ModalHost : public Host {
 public:
  // Shows the window modally; returns when it has been closed.
  virtual void showModal(Form& form) = 0;
};

}  // namespace kx5
