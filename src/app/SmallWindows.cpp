/*
 * Sets up small windows whose constructors create the controls and give them their first texts.
 * The progress window is driven from outside by Start and Finish, which through its panel's
 * visibility also decide whether it may close. The About window is filled from the settings:
 * ServiceContactLines reads the contact keys, drops blank lines and those IsExampleAddress
 * recognises, and the constructor joins the rest into one label.
 */
#include "app/SmallWindows.h"

#include <cctype>
#include <string_view>

namespace kx5 {

TFormProgres::TFormProgres()
    : Form("FormProgres"),
      Panel_bar(*this, "Panel_bar", ControlKind::Panel),
      Label_Bar(*this, "Label_Bar", ControlKind::Label, &Panel_bar),
      Bar(*this, "Bar", ControlKind::Gauge, &Panel_bar) {
  Panel_bar.setVisible(false);
  Label_Bar.setText("Pobieram konfiguracje");
  Bar.setFontColor(clNavy);
  Bar.setMaximum(100);
  Bar.setPosition(0);
  // It shows work that runs on: only its end closes it.
  OnCloseQuery = [this] { return !Panel_bar.visible(); };
}

void TFormProgres::Start(const std::string& text) {
  setVisible(true);
  Panel_bar.setVisible(true);
  Label_Bar.setText(text);
  Bar.setPosition(0);
}

void TFormProgres::Finish() {
  setVisible(false);
  // The panel must be hidden too: OnCloseQuery reads its visibility, and while it shows, the
  // window refuses to close.
  Panel_bar.setVisible(false);
}

TFormCom::TFormCom() : Form("FormCom"), Label1(*this, "Label1", ControlKind::Label) {
  Label1.setText("Trwa otwieranie portu COM");
}

TFormJakieCOM::TFormJakieCOM()
    : Form("FormJakieCOM", "Porty COM"),
      Label1(*this, "Label1", ControlKind::Label),
      PortyCom(*this, "PortyCom", ControlKind::Memo),
      DevCom(*this, "DevCom", ControlKind::Memo),
      Button1(*this, "Button1", ControlKind::Button) {
  Label1.setText("Dostępne porty COM w systemie");
  Button1.setText("Odświerz");
}

namespace {
// The names RFC 2606 keeps for examples, as a domain or its last label.
bool IsExampleAddress(std::string line) {
  // The cast matters for bytes above 127, such as those of Polish letters: tolower is undefined
  // for a negative char.
  for (char& c : line) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* domain : {"example.com", "example.org", "example.net"})
    if (line.find(domain) != std::string::npos) return true;
  for (std::size_t at = line.find(".example"); at != std::string::npos; at = line.find(".example", at + 1)) {
    const std::size_t end = at + std::string_view(".example").size();
    const unsigned char next = end < line.size() ? static_cast<unsigned char>(line[end]) : ' ';
    if (!std::isalnum(next) && next != '.' && next != '-') return true;  // the last label of a name
  }
  return false;
}
}  // namespace

std::vector<std::string> ServiceContactLines(const Settings& settings) {
  std::vector<std::string> lines;
  for (const std::string_view key : {setting::kServiceName, setting::kServiceStreet, setting::kServiceTown,
                                     setting::kServicePhone, setting::kServiceEmail}) {
    const std::string line = settings.value(key);
    // A value of only spaces and tabs counts as unset.
    if (line.find_first_not_of(" \t") != std::string::npos && !IsExampleAddress(line)) lines.push_back(line);
  }
  return lines;
}

TFInfo::TFInfo(const Settings& settings)
    : Form("FInfo", "Info"),
      LabelTitle(*this, "LabelTitle", ControlKind::Label),
      LabelContact(*this, "LabelContact", ControlKind::Label),
      LabelMaker(*this, "LabelMaker", ControlKind::Label),
      ButtonOK(*this, "ButtonOK", ControlKind::Button) {
  LabelTitle.setText("Konfigurator KX-5 v1.0");
  std::string contact;
  // The newline goes before each line but the first, so the label ends without an empty row.
  for (const std::string& line : ServiceContactLines(settings))
    contact += (contact.empty() ? "" : "\n") + line;
  LabelContact.setText(contact);
  LabelContact.setVisible(!contact.empty());
  LabelMaker.setText("Producent: KX-5");
  ButtonOK.setText("OK");
  ButtonOK.OnClick = [this] { Close(); };
}

}  // namespace kx5
