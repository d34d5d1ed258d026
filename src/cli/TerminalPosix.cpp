// kx5ctl's terminal and local time on POSIX systems.
#include <iconv.h>
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>

#include "cli/Terminal.h"

namespace kx5::cli {

void SetUpTerminal() {}

bool StdoutIsTerminal() { return isatty(STDOUT_FILENO) == 1; }
bool StderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }

std::tm LocalTime(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

std::string ToTerminal(const std::string& utf8) {
  // The encoding of the current locale, which is the user's only once the program has called
  // setlocale().
  const std::string codeset = nl_langinfo(CODESET);
  if (codeset == "UTF-8" || codeset == "utf8") return utf8;
  iconv_t cd = iconv_open((codeset + "//TRANSLIT").c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return utf8;
  // Room for four bytes out per byte in, plus 16 to spare; what stays unused is cut off at the
  // end.
  std::string out(utf8.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* to = out.data();
  std::size_t outLeft = out.size();
  while (inLeft > 0) {
    // iconv moves in and to and lowers both counts as it goes, so after a skipped byte the next
    // round carries on from there.
    if (iconv(cd, &in, &inLeft, &to, &outLeft) != static_cast<std::size_t>(-1)) break;
    if (errno != EILSEQ && errno != EINVAL) break;
    // A character the terminal cannot show at all becomes "?".
    ++in;
    --inLeft;
    if (outLeft == 0) break;
    *to++ = '?';
    --outLeft;
  }
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace kx5::cli
