// The event-log export: Windows-1250 text, page capacity and safe replacement.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <csignal>
#include <cstring>

#include "PdfTestTools.h"
#include "pdf/PdfLogExport.h"

namespace kx5::pdf {
namespace {

using test::TempDir;

// UTF-8 to Windows-1250 for the Polish letters; other bytes pass unchanged.
std::string ToCp1250(const std::string& utf8) {
  // Each letter takes two bytes in UTF-8 and one in Windows-1250: "ą" is C4 85 and becomes B9. No
  // key is the beginning of another, so the order of the table does not matter.
  static const std::pair<const char*, char> kPolish[] = {
      {"ą", '\xB9'}, {"ć", '\xE6'}, {"ę", '\xEA'}, {"ł", '\xB3'}, {"ń", '\xF1'}, {"ó", '\xF3'},
      {"ś", '\x9C'}, {"ź", '\x9F'}, {"ż", '\xBF'}, {"Ą", '\xA5'}, {"Ć", '\xC6'}, {"Ę", '\xCA'},
      {"Ł", '\xA3'}, {"Ń", '\xD1'}, {"Ó", '\xD3'}, {"Ś", '\x8C'}, {"Ź", '\x8F'}, {"Ż", '\xAF'}};
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    bool mapped = false;
    for (const auto& [letter, code] : kPolish) {
      if (utf8.compare(i, std::strlen(letter), letter) == 0) {
        out += code;
        i += std::strlen(letter);
        mapped = true;
        break;
      }
    }
    // Advances by one byte when nothing matched and by the whole letter otherwise, so the scan
    // never starts in the middle of a mapped letter.
    if (!mapped) out += utf8[i++];
  }
  return out;
}

// Kept in UTF-8 because the text read back from the PDF is compared in that form; the exporter
// gets the converted lines.
const std::vector<std::string> kHeaderUtf8 = {" Wydruk zdarzeń z dnia :  2026-12-15",
                                              " Godzina wydruku zdarzeń : 04:51:18", " 12 zdarzeń w pamięci",
                                              " " + std::string(73, '*'), " "};

std::vector<std::string> Cp1250Lines(const std::vector<std::string>& utf8) {
  std::vector<std::string> lines;
  for (const auto& line : utf8) lines.push_back(ToCp1250(line));
  return lines;
}

std::vector<std::string> LogLines(int count) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) {
    lines.push_back(ToCp1250(" 2026-12-15  04:51:18 Wejście " + std::to_string(i % 5 + 1) +
                             " załączone, temperatura +23,2"));
  }
  return lines;
}

int PageCount(const std::filesystem::path& file) {
  // stoi ignores the line break after the number and throws when the tool prints no number, which
  // fails the test. The quotes keep a path with spaces in one piece.
  return std::stoi(test::RunTool("qpdf --show-npages '" + file.string() + "'").Output);
}

TEST(ExportLogPdf, PolishLettersReadBack) {
  KX5_NEEDS_PDF_TOOLS();
  TempDir dir;
  const std::vector<std::string> bodyUtf8 = {" 2026-12-15  04:51:18 Zażółć gęślą jaźń",
                                             " ĄĆĘŁŃÓŚŹŻ ąćęłńóśźż", " Koniec historii"};
  std::string error;
  ASSERT_TRUE(ExportLogPdf(dir / "log.pdf", Cp1250Lines(kHeaderUtf8), Cp1250Lines(bodyUtf8), &error))
      << error;

  const auto check = test::QpdfCheck(dir / "log.pdf");
  EXPECT_EQ(check.ExitCode, 0) << check.Output;
  std::string expected;
  for (const auto& line : kHeaderUtf8) expected += line + " ";
  for (const auto& line : bodyUtf8) expected += line + " ";
  // Both sides pass through SquashSpaces, so the line breaks and indents of the extracted text do
  // not count, but a lost or wrong letter does.
  EXPECT_EQ(test::SquashSpaces(test::PdfToText(dir / "log.pdf")), test::SquashSpaces(expected));
  // The file holds no stray temporary.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(ExportLogPdf, FullDeviceLogFitsTheWriterPages) {
  KX5_NEEDS_PDF_TOOLS();
  TempDir dir;
  // 4095 records, each one line, and the closing line.
  ASSERT_TRUE(ExportLogPdf(dir / "log.pdf", Cp1250Lines(kHeaderUtf8), LogLines(4096)));
  EXPECT_EQ(test::QpdfCheck(dir / "log.pdf").ExitCode, 0);
  // 4096 body lines on 50 pages need about 82 lines on each page (4096 / 50 = 81.92), so a larger
  // font or wider margins can break this.
  EXPECT_LE(PageCount(dir / "log.pdf"), 50);
  const std::string text = test::PdfToText(dir / "log.pdf");
  EXPECT_NE(text.find("Wejście 1 załączone"), std::string::npos);
}

// An existing export must survive every failed attempt to replace it.
class ExportFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    KX5_NEEDS_PDF_TOOLS();
    // Makes the earlier export that the tests then try to replace. A failure here stops the test,
    // since there would be nothing to protect.
    ASSERT_TRUE(ExportLogPdf(target, Cp1250Lines(kHeaderUtf8), LogLines(3)));
    original = test::ReadFile(target);
  }

  // Call this only after limits and permissions are restored: it opens files and starts outside
  // tools, which would fail under them.
  void ExpectOriginalKept() {
    EXPECT_EQ(test::ReadFile(target), original);
    // The target must be the only entry in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1)
        << "a temporary file was left behind";
    EXPECT_EQ(test::QpdfCheck(target).ExitCode, 0);
    EXPECT_NE(test::PdfToText(target).find("załączone"), std::string::npos);
  }

  TempDir dir;
  // Built from dir, so it has to be declared after it: members are initialised in the order of
  // declaration.
  std::filesystem::path target = dir / "log.pdf";
  std::string original;
};

TEST_F(ExportFailure, LogTooLongForFiftyPages) {
  std::string error;
  // 6000 lines would take 120 on each page, well above what the longest device log needs.
  EXPECT_FALSE(ExportLogPdf(target, Cp1250Lines(kHeaderUtf8), LogLines(6000), &error));
  EXPECT_NE(error.find("50 pages"), std::string::npos) << error;
  ExpectOriginalKept();
}

#ifndef _WIN32
// File-size and open-file limits (RLIMIT_FSIZE, RLIMIT_NOFILE) are POSIX.
TEST_F(ExportFailure, WriteFailsPartWay) {
  // Files may not grow past 1 KiB: the write of the new file fails.
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  // By default the signal for exceeding the size limit ends the process. Ignored, it lets the
  // write return an error that the exporter can report.
  sigaction(SIGXFSZ, &ignore, &previous);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // Only the soft limit is lowered, because an ordinary process could not raise a lowered hard
  // limit again.
  small.rlim_cur = 1024;
  setrlimit(RLIMIT_FSIZE, &small);

  std::string error;
  const bool written = ExportLogPdf(target, Cp1250Lines(kHeaderUtf8), LogLines(50), &error);

  // Restored before the first check, as the limit applies to the whole process and would also hit
  // the test's own output.
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_FALSE(written);
  EXPECT_FALSE(error.empty());
  ExpectOriginalKept();
}

TEST_F(ExportFailure, ReadOnlyFolder) {
  // Creating a file needs write permission on its folder, so the existing export stays readable
  // but no temporary file can be placed beside it.
  std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  // Root ignores the folder's mode; it cannot open a file past its limit of open files
  // either, so the same new file is refused there, and the test runs in CI as well.
  rlimit saved{};
  getrlimit(RLIMIT_NOFILE, &saved);
  if (::geteuid() == 0) {
    // dup returns the lowest free descriptor, which is closed again to learn its number. The limit
    // is one above the highest number allowed: with 0 to 2 open this gives 3, and a limit of 3
    // refuses the next open.
    const int lowestFree = ::dup(0);
    ::close(lowestFree);
    rlimit none = saved;
    none.rlim_cur = static_cast<rlim_t>(lowestFree);
    setrlimit(RLIMIT_NOFILE, &none);
  }
  std::string error;
  const bool written = ExportLogPdf(target, Cp1250Lines(kHeaderUtf8), LogLines(50), &error);
  setrlimit(RLIMIT_NOFILE, &saved);
  // Nothing in the folder can be deleted until the permission is back, so this comes before the
  // checks.
  std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
  EXPECT_FALSE(written);
  EXPECT_NE(error.find("cannot create a temporary file"), std::string::npos) << error;
  ExpectOriginalKept();
}

#endif

TEST(ExportLogPdfTarget, MissingFolderOrFolderInTheWay) {
  TempDir dir;
  std::string error;
  EXPECT_FALSE(ExportLogPdf(dir / "missing" / "log.pdf", {}, LogLines(1), &error));
  EXPECT_FALSE(error.empty());
  // The exporter reports a missing folder and does not create it.
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));

  // The folder is not empty, so replacing it with a file would destroy something. The count of one
  // entry at the end also shows that no temporary file remains beside it.
  std::filesystem::create_directories(dir / "taken" / "inside");
  EXPECT_FALSE(ExportLogPdf(dir / "taken", {}, LogLines(1)));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "taken" / "inside"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

}  // namespace
}  // namespace kx5::pdf
