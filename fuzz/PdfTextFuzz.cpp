// The PDF writer's text path against any Windows-1250 text of any length:
// headings and bodies, alignments, sizes and margins as the input says. Every
// document it builds ends as a PDF file should, its cross-reference table
// points at its objects, and every text string in its pages closes and is
// shown by a Tj. With KX5_FUZZ_PDF_SAMPLES set to a folder, a sample of the
// documents (runs 1, 2, 4, 8, ... and every 2000th, at most 40) is written
// there for `qpdf --check` (scripts/fuzz runs it).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzInput.h"
#include "pdf/PdfCmp.h"

namespace kx5::fuzz {
namespace {

std::string TakeText(FuzzInput& in) {
  const Bytes b = in.bytes(in.upTo(300));
  return std::string(b.begin(), b.end());
}

// Reads each page's content stream as tokens: every literal string closes
// (escapes and nested parentheses counted) and is the operand of a Tj.
void CheckStrings(const std::string& doc) {
  // Each stream found by its object's /Length, so that no text inside it can pass for its end.
  constexpr std::string_view kLength = "<< /Length ", kStream = " >>\r\nstream\r\n",
                             kEnd = "\r\nendstream\r\n";
  for (std::size_t at = 0; (at = doc.find(kLength, at)) != std::string::npos;) {
    char* after = nullptr;
    const std::size_t length = std::strtoul(doc.c_str() + at + kLength.size(), &after, 10);
    const std::size_t begin = static_cast<std::size_t>(after - doc.c_str()) + kStream.size();
    Check(doc.compare(begin - kStream.size(), kStream.size(), kStream) == 0,
          "a stream's /Length not before it");
    const std::size_t end = begin + length;
    // The line end before "endstream" is not the stream's; an empty stream may go without it.
    const bool ends = end <= doc.size() && (doc.compare(end, kEnd.size(), kEnd) == 0 ||
                                            (length == 0 && doc.compare(end, 9, "endstream") == 0));
    Check(ends, "a stream's /Length is wrong: " + std::to_string(length) + ", its stream [" +
                    toHex(Bytes(
                        doc.begin() + static_cast<std::ptrdiff_t>(begin),
                        doc.begin() + static_cast<std::ptrdiff_t>(std::min(doc.size(), end + kEnd.size())))) +
                    "]");
    bool stringBefore = false;
    for (std::size_t i = begin; i < end;) {
      const char c = doc[i];
      if (c == ' ' || c == '\r' || c == '\n') {
        ++i;
        continue;
      }
      if (c == '(') {
        Check(!stringBefore, "two strings in a row");
        int depth = 0;
        for (; i < end; ++i) {
          if (doc[i] == '\\') {
            ++i;
          } else if (doc[i] == '(') {
            ++depth;
          } else if (doc[i] == ')' && --depth == 0) {
            break;
          }
        }
        Check(i < end, "a text string that does not close in its stream");
        ++i;
        stringBefore = true;
        continue;
      }
      const std::size_t tokenEnd = doc.find_first_of(" \r\n(", i);
      const std::string_view token(doc.data() + i, std::min(tokenEnd, end) - i);
      Check(stringBefore == (token == "Tj"), "a string and its Tj apart, at \"" + std::string(token) + "\"");
      stringBefore = false;
      i += token.size();
    }
    Check(!stringBefore, "a string at the end of a stream");
    at = end;
  }
}

void CheckXref(const std::string& doc) {
  Check(doc.starts_with("%PDF-1."), "no PDF header");
  const std::size_t startxref = doc.rfind("startxref");
  Check(startxref != std::string::npos, "no startxref");
  Check(doc.find("%%EOF", startxref) != std::string::npos, "no %%EOF after startxref");
  const std::size_t xref = std::strtoul(doc.c_str() + startxref + 9, nullptr, 10);
  Check(doc.compare(xref, 4, "xref") == 0, "startxref does not point at the table");
  std::size_t first = 0, count = 0;
  Check(std::sscanf(doc.c_str() + xref + 4, "%zu %zu", &first, &count) == 2, "no xref subsection");
  const std::size_t entries = doc.find('\n', doc.find('\n', xref) + 1) + 1;
  for (std::size_t k = 1; k < count; ++k) {
    const std::size_t offset = std::strtoul(doc.c_str() + entries + 20 * k, nullptr, 10);
    const std::string head = std::to_string(first + k) + " 0 obj";
    Check(doc.compare(offset, head.size(), head) == 0,
          "xref entry of object " + std::to_string(first + k) + " is off");
  }
}

void Sample(const std::string& doc) {
  static const char* folder = std::getenv("KX5_FUZZ_PDF_SAMPLES");
  static unsigned long runs = 0, written = 0;
  ++runs;
  if (!folder || written >= 40 || !((runs & (runs - 1)) == 0 || runs % 2000 == 0)) return;
  std::ofstream(std::string(folder) + "/sample-" + std::to_string(runs) + ".pdf", std::ios::binary) << doc;
  ++written;
}

}  // namespace
}  // namespace kx5::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kx5;
  using namespace kx5::fuzz;
  FuzzInput in(data, size);
  pdf::TPdfCmp pdf;
  pdf.FontEncoding = in.flag() ? pdf::TPdfTextEncoding::Windows1250 : pdf::TPdfTextEncoding::WinAnsi;
  pdf.HeadingAlignment = static_cast<int>(in.upTo(4));
  pdf.BodyAlignment = static_cast<int>(in.upTo(4));
  pdf.HeadingSize = in.byte();
  pdf.BodySize = in.byte();
  pdf.HeadingFont = "F" + std::to_string(1 + in.upTo(3));
  pdf.BodyFont = "F" + std::to_string(1 + in.upTo(3));
  pdf.SetMargins(in.upTo(60), in.upTo(60), in.upTo(60), in.upTo(60));
  for (std::size_t pieces = 0; !in.empty() && pieces < 40; ++pieces) {
    const std::uint8_t how = in.byte();
    const std::string heading = TakeText(in);
    if (how & 1) {
      pdf.WriteText(heading, TakeText(in));
    } else {
      std::vector<std::string> paragraphs;
      for (std::size_t n = in.upTo(4); n > 0; --n) paragraphs.push_back(TakeText(in));
      pdf.WriteParagraphs(heading, paragraphs);
    }
  }
  const std::string doc = pdf.BuildDocument();
  CheckXref(doc);
  CheckStrings(doc);
  Sample(doc);
  return 0;
}
