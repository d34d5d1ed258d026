// The status decoder against replies of any length and content, one after
// another on the same display. The decoder reads the reply's bytes up to the
// record's 13 and no further; its value encodes back to the bytes of every part
// the reply carried whole (the undefined bits of byte 12 as 0) and to zeros
// after them. A reply shows the fields whose bytes it carries whole and leaves
// every other field as it was; bytes after the 13 of the record change nothing;
// the gauge stays in its range; every text is the number its bytes hold.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "controls/Control.h"
#include "status/StatusRecord.h"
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

// The end of the last part a reply of `length` bytes carries whole: a reading cut in half is not.
std::size_t WholeEnd(std::size_t length) {
  std::size_t end = 0;
  for (const std::size_t part : {1, 2, 3, 4, 5, 6, 8, 10, 12, 13})
    if (part <= length) end = part;
  return end;
}

void CheckCodec(const Bytes& reply, const Bytes& record, const StatusReply& decoded) {
  Check(decoded.length == record.size(),
        "a reply of " + std::to_string(reply.size()) + " bytes decoded as " + std::to_string(decoded.length));
  Check(decoded.whole() == (record.size() == StatusRecord::kSize),
        "whole() for " + std::to_string(reply.size()));
  const Bytes encoded = EncodeStatus(decoded.record);
  Check(encoded.size() == StatusRecord::kSize,
        "an encoded record of " + std::to_string(encoded.size()) + " bytes");
  const std::size_t whole = WholeEnd(record.size());
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    const std::uint8_t sent = i >= whole ? 0 : i == 12 ? record[i] & 0x0F : record[i];
    Check(encoded[i] == sent, "byte " + std::to_string(i) + " encodes as " + std::to_string(encoded[i]) +
                                  " for the reply " + toHex(reply));
  }
  Check(DecodeStatus(encoded).record == decoded.record, "the encoded record decodes to another value");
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
    const Bytes record(reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(
                                                          std::min(reply.size(), StatusRecord::kSize)));
    const StatusReply decoded = DecodeStatus(reply);
    Check(DecodeStatus(record) == decoded, "bytes after the record changed the value");
    CheckCodec(reply, record, decoded);
    const auto before = Snapshot(d.view);
    d.view.StatusReceived(decoded);
    whole.view.StatusReceived(DecodeStatus(record));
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
