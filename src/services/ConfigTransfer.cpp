#include "services/ConfigTransfer.h"

#include <algorithm>

#include "link/Commands.h"
#include "services/ConfigImage.h"

namespace kx5 {

namespace {
constexpr Millis kGapBeforeRequest{10};
constexpr int kPercent = 100;
constexpr char kVerifyDiffersCount[] = "Po zapisie KX-5 przechowuje inne wartości: ";
constexpr char kVerifyDiffersWhere[] = " (na czerwono, wartość z KX-5 w podpowiedzi)";
constexpr char kVerifyDiffers[] = "KX-5 przechowuje po zapisie inne wartości.\nZapisano | w KX-5:\n";
// The read-back is named in its messages, so that no one takes it for the write.
constexpr char kReadBackStopped[] = "Odczyt kontrolny po zapisie przerwany: ";
constexpr char kReadBackUnchecked[] =
    ".\nKX-5 potwierdził zapis wszystkich 41 parametrów, ale nie sprawdzono, co przechowuje.";
constexpr char kReadBackShort[] = "Odczyt kontrolny po zapisie: ";
constexpr char kNotChecked[] = "; tego parametru nie sprawdzono.\n";
}  // namespace

Outcome ParameterRead::outcome() const {
  return unanswered ? Outcome::NoAnswer : incomplete.empty() ? Outcome::Done : Outcome::Incomplete;
}

ParameterRead ConfigTransfer::Read(const std::function<void(const ConfigParameter&, int percent)>& step) {
  RequestEngine& engine = session_.Engine();
  ParameterRead read;
  for (const auto& entry : kConfigCatalogue) {
    engine.ResetTickCount();
    session_.Loop().sleep(kGapBeforeRequest);
    engine.SendFrame(entry.readCode, toBytes("T"));
    if (!engine.WaitForReply(kReadWait, entry.readCode)) {
      read.unanswered = &entry;
      break;
    }
    read.values.push_back(engine.ReplyData());
    if (engine.ReplyData().size() < RecordSize(entry.kind)) read.incomplete.push_back(&entry);
    if (step) step(entry, entry.readCode * kPercent / cmd::kLastParameterRead);
    session_.Loop().processPendingEvents();
  }
  return read;
}

const ConfigParameter* ConfigTransfer::Write(const std::function<Bytes(const ConfigParameter&)>& valueOf,
                                             const std::function<void(const ConfigParameter&)>& confirmed,
                                             std::vector<Bytes>& written) {
  for (const auto& entry : kConfigCatalogue) {
    Bytes value = valueOf(entry);  // taken when its own step starts
    written.push_back(value);
    if (!session_.Engine().SendAndWait(entry.writeCode, value, entry.writeWait)) return &entry;
    if (confirmed) confirmed(entry);
  }
  return nullptr;
}

ReadBack ConfigTransfer::Verify(const std::vector<Bytes>& written,
                                const std::function<void(const ConfigParameter&, int percent)>& step) {
  return Compared(written, Read(step));
}

ReadBack ConfigTransfer::Compared(const std::vector<Bytes>& written, ParameterRead read) {
  ReadBack back;
  back.read = std::move(read);
  if (back.read.unanswered) return back;
  back.differences = CompareParameters(written, back.read.values);
  std::erase_if(back.differences, [&](const FieldDifference& d) {
    return std::find(back.read.incomplete.begin(), back.read.incomplete.end(), d.entry) !=
           back.read.incomplete.end();
  });
  return back;
}

std::string UnansweredRead(const ConfigParameter& p) {
  return "brak odpowiedzi na odczyt " + NamedParameter(p, p.readCode);
}

std::string ShortRead(const ConfigParameter& p) {
  return "niepełna odpowiedź na odczyt " + NamedParameter(p, p.readCode);
}

std::string FieldCount(std::size_t n) {
  const std::size_t tens = n % 100, ones = n % 10;
  const char* word = n == 1 ? "pole" : (ones >= 2 && ones <= 4 && (tens < 12 || tens > 14)) ? "pola" : "pól";
  return std::to_string(n) + " " + word;
}

std::string ReadBackStoppedText(const ConfigParameter& p) {
  return kReadBackStopped + UnansweredRead(p) + kReadBackUnchecked;
}

std::string ReadBackFindings(const ReadBack& back) {
  std::string text;
  for (const ConfigParameter* p : back.read.incomplete) text += kReadBackShort + ShortRead(*p) + kNotChecked;
  if (!back.differences.empty()) text += kVerifyDiffers + DifferenceList(back.differences);
  return text;
}

std::string ReadBackDiffersLine(const ReadBack& back) {
  return back.differences.empty()
             ? std::string()
             : kVerifyDiffersCount + FieldCount(back.differences.size()) + kVerifyDiffersWhere;
}

}  // namespace kx5
