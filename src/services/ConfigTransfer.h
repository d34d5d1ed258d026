#pragma once
// The configuration's transfer as a service of the session: a read of the 41
// parameters, a write of them, and the read-back that verifies a write, each the
// body (or part of the body) of the one user command "configuration". The values
// are the device's records (ParameterImage); the program decides where they come
// from and where they go, and shows the steps through `step`.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "config/ConfigCatalogue.h"
#include "config/ConfigCompare.h"
#include "platform/Bytes.h"
#include "services/Outcome.h"
#include "services/Session.h"

namespace kx5 {

// How the latest configuration read or write ended.
struct ConfigTransferReport {
  // The step `unanswered` and `incomplete` belong to: a read (the copy a write
  // keeps first included), the write's own steps, or the write's read-back.
  enum class Step : std::uint8_t { Read, Write, ReadBack };
  Outcome outcome = Outcome::None;  // None until a transfer has run to its end
  Step step = Step::Read;
  const ConfigParameter* unanswered = nullptr;     // the parameter the device left unanswered
  std::vector<const ConfigParameter*> incomplete;  // read replies shorter than their record
  std::vector<Bytes> values;                       // what the device sent, or what was written
  bool verified = false;                           // a write's read-back ran to its end
  std::vector<FieldDifference> differences;        // where the read-back differs from the write
  std::string backup;                              // the backup file a complete read left, which exists
};

// One pass over the 41 parameters in code order, up to the first the device leaves unanswered.
struct ParameterRead {
  std::vector<Bytes> values;
  const ConfigParameter* unanswered = nullptr;
  std::vector<const ConfigParameter*> incomplete;  // replies shorter than their record
  bool whole() const { return !unanswered && incomplete.empty(); }
  // NoAnswer, Incomplete or Done.
  Outcome outcome() const;
};

// A write's read-back: what came back, and where it differs from what was written (a
// record that came back short is not known, so it is no difference either).
struct ReadBack {
  ParameterRead read;
  std::vector<FieldDifference> differences;
};

class ConfigTransfer {
 public:
  static constexpr Millis kPauseBeforeTransfer{500};
  static constexpr char kCommand[] = "configuration";  // one name: a second transfer meanwhile is dropped

  explicit ConfigTransfer(Session& session) : session_(session) {}

  // Reads the 41 parameters; `step` is told of each reply as it came, with the share read.
  ParameterRead Read(const std::function<void(const ConfigParameter&, int percent)>& step = {});
  // Writes the 41 parameters, each value taken from `valueOf` when its own step starts
  // (it may throw: nothing of that step is sent); `confirmed` is told of each the device
  // confirmed. `written` gets each value as it is sent, the one left unanswered included.
  // The unanswered parameter, or nullptr when all 41 were confirmed.
  const ConfigParameter* Write(const std::function<Bytes(const ConfigParameter&)>& valueOf,
                               const std::function<void(const ConfigParameter&)>& confirmed,
                               std::vector<Bytes>& written);
  // Reads back what `written` put into the device and compares.
  ReadBack Verify(const std::vector<Bytes>& written,
                  const std::function<void(const ConfigParameter&, int percent)>& step = {});
  // What a read-back `read` says of `written`.
  static ReadBack Compared(const std::vector<Bytes>& written, ParameterRead read);

 private:
  Session& session_;
};

// The messages of a transfer, the same from the window and from kx5ctl.
// "brak odpowiedzi na odczyt parametru 20 (In3OffText)".
std::string UnansweredRead(const ConfigParameter& p);
// "niepełna odpowiedź na odczyt parametru 48 (NotifyMatrix)".
std::string ShortRead(const ConfigParameter& p);
// "1 pole", "2 pola", "5 pól", "22 pola".
std::string FieldCount(std::size_t n);
// A read-back that stopped at `p`: the write was confirmed, but nothing was checked.
std::string ReadBackStoppedText(const ConfigParameter& p);
// What a read-back found: the records that came back short, and the differences.
std::string ReadBackFindings(const ReadBack& readBack);
// The status bar's line of a read-back that found other values; empty when it found none.
std::string ReadBackDiffersLine(const ReadBack& readBack);
inline constexpr char kVerifiedText[] = "Zapis sprawdzony: KX-5 przechowuje zapisaną konfigurację";

}  // namespace kx5
