#pragma once
// The small windows around the main window: progress, port-opening notice, port
// list and About.
#include <string>
#include <vector>

#include "controls/Control.h"
#include "platform/Settings.h"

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

// The service contact lines of the settings that are set, in order (name, street, town,
// telephone, e-mail), without any that holds an address reserved for examples
// ("example.com", "serwis@kx5.example"): a customer is never shown one.
std::vector<std::string> ServiceContactLines(const Settings& settings);

// "Info": created for one modal use. The contact lines come from the settings; with
// none set the contact label is hidden.
class TFInfo : public Form {
 public:
  explicit TFInfo(const Settings& settings);
  Control LabelTitle, LabelContact, LabelMaker, ButtonOK;
};

}  // namespace kx5
