#include "gui/LayoutNames.h"

#include "config/TempFormat.h"
#include "layout/WindowLayout.h"

namespace kx5 {

namespace {

// The small windows whose tables add names of their own.
constexpr const char* kDialogs[] = {"FormProgres", "FormCom", "FormJakieCOM",
                                    "FInfo",       "TFboot",  "TFhaslo_nowe"};

// One table of the main window's and the small windows' layouts, by control name. The texts
// live as long as the layouts, which are made once.
std::map<std::string, const char*> Names(std::map<std::string, std::string> layout::WindowLayout::*table) {
  std::map<std::string, const char*> names;
  auto add = [&](const layout::WindowLayout& w) {
    for (const auto& [name, text] : w.*table) names.emplace(name, text.c_str());
  };
  add(layout::MainWindowLayout());
  for (const char* form : kDialogs)
    if (const layout::WindowLayout* w = layout::DialogLayout(form)) add(*w);
  return names;
}

}  // namespace

const std::map<std::string, const char*> kFieldSample = Names(&layout::WindowLayout::fieldSample);

std::vector<std::string> FieldValueTexts(const std::string& name) {
  std::string (*text)(std::uint8_t) = nullptr;
  if (name == "Edit_T1Max" || name == "Edit_T1Min") text = FormatTempLimit;
  if (name == "Edit_T1Korekta") text = FormatTempCorrection;
  if (name == "TempZapisz") text = [](std::uint8_t b) { return std::to_string(b); };
  std::vector<std::string> texts;
  for (int b = 0; text && b < 256; ++b) texts.push_back(text(static_cast<std::uint8_t>(b)));
  return texts;
}

const std::map<std::string, const char*> kSpoken = Names(&layout::WindowLayout::spoken);
const std::map<std::string, const char*> kWidestText = Names(&layout::WindowLayout::widestText);
// The main window's letters; a small window's are its own (SmallLayouts.cpp), as their
// buttons' names repeat from window to window.
const std::map<std::string, char> kMnemonics = layout::MainWindowLayout().mnemonics;

}  // namespace kx5
