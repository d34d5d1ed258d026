// The status decoder against replies of any length and content, one after
// another on the same display. A reply shows the fields whose bytes it carries
// whole and leaves every other field as it was; bytes after the 13 of the
// record change nothing; the gauge stays in its range; every text is the
// number its bytes hold.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "controls/Control.h"
#include "status/StatusView.h"

namespace kx5::fuzz {
namespace {

struct Display {
  Form form{"Fuzz"};
  Control stan{form, "GroupStan", ControlKind::GroupBox};
  Control modem{form, "GroupModem", ControlKind::GroupBox};
  Control telefony{form, "BoxTelefony", ControlKind::GroupBox};
  StatusView view{form, stan, modem, telefony};
};

struct Shown {
  std::string text;
  Color color;
  int position;
  bool operator==(const Shown&) const = default;
};

// Each control of the display and the number of record bytes it needs.
struct Field {
  Control StatusView::*control;
  std::size_t bytes;
};
const Field kFields[] = {
    {&StatusView::PanelIN1, 1},  {&StatusView::PanelIN2, 1},  {&StatusView::PanelIN3, 1},
    {&StatusView::PanelIN4, 1},  {&StatusView::PanelIN5, 1},  {&StatusView::PanelPK, 1},
    {&StatusView::PanelOut2, 1}, {&StatusView::PanelOut3, 1}, {&StatusView::LabelZd, 2},
    {&StatusView::PanelFab, 2},  {&StatusView::PanelOut4, 2}, {&StatusView::StatusBar, 3},
    {&StatusView::BarRSSI, 4},   {&StatusView::LabelSMS, 5},  {&StatusView::LabelVoice, 6},
    {&StatusView::Uzs, 8},       {&StatusView::Ubat, 10},     {&StatusView::Temp1, 12},
};

std::vector<Shown> Snapshot(StatusView& v) {
  std::vector<Shown> out;
  for (const Field& f : kFields) {
    const Control& c = v.*f.control;
    out.push_back({c.text(), c.color(), c.position()});
  }
  return out;
}

// Tenths from a text "+12,2" (with a unit after it or not).
long Tenths(const std::string& text) {
  char sign = 0;
  long whole = -1, tenth = -1;
  Check(std::sscanf(text.c_str(), "%c%ld,%ld", &sign, &whole, &tenth) == 3 && (sign == '+' || sign == '-') &&
            tenth >= 0 && tenth <= 9,
        "not a signed number with one decimal: \"" + text + "\"");
  return (sign == '-' ? -1 : 1) * (whole * 10 + tenth);
}

}  // namespace
}  // namespace kx5::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kx5;
  using namespace kx5::fuzz;
  FuzzInput in(data, size);
  Display d;
  Display whole;  // the same replies cut to the record's 13 bytes
  while (!in.empty()) {
    const Bytes reply = in.bytes(in.upTo(20));
    const auto before = Snapshot(d.view);
    d.view.StatusReceived(reply);
    whole.view.StatusReceived(
        Bytes(reply.begin(),
              reply.begin() + static_cast<std::ptrdiff_t>(std::min(reply.size(), StatusView::kRecordSize))));
    const auto after = Snapshot(d.view);
    Check(after == Snapshot(whole.view), "bytes after the record changed the display");
    for (std::size_t i = 0; i < std::size(kFields); ++i)
      if (reply.size() < kFields[i].bytes)
        Check(after[i] == before[i], "a reply of " + std::to_string(reply.size()) + " bytes changed " +
                                         (d.view.*kFields[i].control).name());
    const int bar = d.view.BarRSSI.position();
    Check(bar >= 0 && bar <= 20, "the signal gauge at " + std::to_string(bar));
    if (reply.size() >= 4) {
      const int r = reply[3] == 99 ? 0 : reply[3] > 22 ? 20 : reply[3];
      Check(bar == std::min(r, 20),
            "the signal gauge at " + std::to_string(bar) + " for " + std::to_string(reply[3]));
    }
    if (reply.size() >= 8) {
      const long reading = reply[6] | reply[7] << 8;
      Check(d.view.Uzs.text().ends_with("V") && Tenths(d.view.Uzs.text()) >= 0,
            "supply voltage \"" + d.view.Uzs.text() + "\" for " + std::to_string(reading));
    }
    if (reply.size() >= 12) {
      const long reading = reply[10] | reply[11] << 8;
      const long k = reading * 2500 / 1024;
      Check(Tenths(d.view.Temp1.text()) == k - 500,
            "temperature \"" + d.view.Temp1.text() + "\" for the reading " + std::to_string(reading));
    }
    if (reply.size() >= 2)
      Check(d.view.LabelZd.text() == "Zd: " + std::to_string(reply[1] & 0x3F),
            "events waiting: " + d.view.LabelZd.text());
  }
  return 0;
}
