#pragma once
// The small windows around the main window: progress, port-opening notice, port
// list and About.
#include <string>

#include "controls/Control.h"

namespace kx5 {

// Shown while the configuration is read or written.
class TFormProgres : public Form {
 public:
  TFormProgres();
  void Start(const std::string& text);  // shows the window with the gauge at 0
  void Finish();                        // hides it, whatever the outcome

  Control Panel_bar, Label_Bar, Bar;
};

// "Trwa otwieranie portu COM", shown while a port opens.
class TFormCom : public Form {
 public:
  TFormCom();
  Control Label1;
};

// "Porty COM": the ports with their device names.
class TFormJakieCOM : public Form {
 public:
  TFormJakieCOM();
  Control Label1, PortyCom, DevCom, Button1;
};

// "Info": created for one modal use.
class TFInfo : public Form {
 public:
  TFInfo();
  Control LabelTitle, LabelContact, LabelMaker, ButtonOK;
};

}  // namespace kx5
