#include "app/TMain.h"
#include "configfile/ConfigFile.h"

namespace kx5 {

// Creation steps of the configuration: start values and field colours, the
// temperature defaults, the reply handlers and the commands of the icons,
// buttons and menu items.
void TMain::SetupConfiguration() {
  config.setGuard([this](std::function<void()> handler) { return Guarded(std::move(handler)); });
  config.SetStartValues();

  for (const auto& entry : kConfigCatalogue) {
    const std::uint8_t code = entry.readCode;
    session.Link().dispatcher().Register(
        code, [this, code](const Bytes& data) { ApplyParameterReply(code, data); });
  }

  OnClickDo(Icon_get, &TMain::SpeedButton3Click);
  OnClickDo(Pobierz1, &TMain::Pobierz1Click);
  OnClickDo(Icon_put, &TMain::Icon_putClick);
  OnClickDo(Zapisz1, &TMain::Zapisz1Click);
  OnClickDo(SpeedButton1, &TMain::SaveConfigFile);
  OnClickDo(Zapis1, &TMain::SaveConfigFile);
  OnClickDo(SpeedButton2, &TMain::OpenConfigFile);
  OnClickDo(Odczyt1, &TMain::OpenConfigFile);

  SaveDialog.kind = FileDialog::Kind::Save;
  SaveDialog.filter = kConfigFileFilter;
  OpenDialog.kind = FileDialog::Kind::Open;
  OpenDialog.filter = kConfigFileFilter;
}

}  // namespace kx5
