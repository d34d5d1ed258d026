#pragma once
// The controls of the group "Rejestr zdarzeń".
#include "app/Control.h"
#include "eventlog/LogView.h"

namespace kx5 {

struct LogPanel {
  LogPanel(Form& form, Control& group);

  Control ButtonPobierz, ButtonSTOP, TempBar, ButtonKasuj, ButtonCLR, Button1, ButtonZapisz, trm;
  LogView lines;  // what `trm` shows
};

}  // namespace kx5
