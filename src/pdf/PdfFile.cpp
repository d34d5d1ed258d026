/*
 * Serialises laid-out pages into a complete PDF held in one string. BuildPdfFile appends objects
 * through TPdfFileWriter, which notes the byte offset of each, and those offsets become the
 * cross-reference table at the end. Object numbers follow from the page count alone, so an object
 * can refer to one that is written later. Each number up to the highest must be begun before the
 * table is written, and Take comes last because it moves the text out.
 */
#include "pdf/PdfFile.h"

#include <cstdio>

#include "pdf/PdfNumber.h"

namespace kx5::pdf {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
// A comment of bytes above 127 marks the file as binary for transfer tools.
constexpr std::string_view kBinaryMarker = "%\xE2\xE3\xCF\xD3";
constexpr int kSymbolicFontsFrom = 13;  // Symbol and ZapfDingbats keep WinAnsi

std::string Ref(int object) { return std::to_string(object) + " 0 R"; }

// Accumulates the file and remembers where each object starts.
class TPdfFileWriter {
 public:
  void Line(std::string_view text) {
    out_ += text;
    out_ += kLineEnd;
  }

  // Numbers start at 1 and are stored at number - 1. The offset is taken before the "obj" line is
  // added, since the table must point at the object's number.
  void BeginObject(int number) {
    if (offsets_.size() < static_cast<std::size_t>(number)) offsets_.resize(number);
    offsets_[number - 1] = out_.size();
    Line(std::to_string(number) + " 0 obj");
  }

  void EndObject() { Line("endobj"); }

  // A dictionary object whose entries are given as lines.
  void DictObject(int number, std::initializer_list<std::string> entries) {
    BeginObject(number);
    Line("<<");
    for (const auto& entry : entries) Line(entry);
    Line(">>");
    EndObject();
  }

  // The size counts the free entry for object 0 as well: two pages make 22 objects and "/Size 23".
  void CrossReferenceAndTrailer() {
    const std::size_t xrefOffset = out_.size();
    const std::size_t size = offsets_.size() + 1;
    Line("xref");
    Line("0 " + std::to_string(size));
    Line("0000000000 65535 f");
    for (std::size_t offset : offsets_) {
      char entry[32];
      // The format requires entries of exactly 20 bytes: 18 here and 2 for the line end. A shorter
      // kLineEnd would break the table.
      std::snprintf(entry, sizeof entry, "%010zu 00000 n", offset);
      Line(entry);
    }
    Line("trailer");
    Line("<<");
    Line("/Size " + std::to_string(size));
    Line("/Root " + Ref(kCatalogObject));
    Line(">>");
    Line("startxref");
    Line(std::to_string(xrefOffset));
    Line("%%EOF");
  }

  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
  std::vector<std::size_t> offsets_;
};

std::string Cp1250EncodingDictionary() {
  std::string dict = "/Encoding << /Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences [";
  // Codes below 128 keep their WinAnsi meaning, as does a code without a glyph name. Each name
  // carries its own code, so skipping one does not shift the rest.
  for (int code = 128; code < 256; ++code) {
    const std::string_view glyph = Cp1250GlyphName(static_cast<unsigned char>(code));
    if (glyph.empty()) continue;
    dict += " " + std::to_string(code) + " /" + std::string(glyph);
  }
  dict += " ] >>";
  return dict;
}

// Must match the way BuildPdfFile writes the lines. The line end before "endstream" is not part of
// the stream, so "BT" and "ET" count 2 + 2 + 2 = 6 bytes. An empty list returns early because
// size() - 1 would wrap around.
std::size_t StreamLength(const std::vector<std::string>& lines) {
  if (lines.empty()) return 0;
  std::size_t length = kLineEnd.size() * (lines.size() - 1);
  for (const auto& line : lines) length += line.size();
  return length;
}

}  // namespace

std::string BuildPdfFile(std::string_view pdfVersion, const std::vector<TPdfPage>& pages,
                         const TPdfPageGeometry& mediaBox, TPdfTextEncoding encoding) {
  TPdfFileWriter file;
  file.Line("%" + std::string(pdfVersion));
  file.Line(kBinaryMarker);
  file.Line("  ");

  const std::string winAnsi = "/Encoding /WinAnsiEncoding";
  const std::string textEncoding =
      encoding == TPdfTextEncoding::Windows1250 ? Cp1250EncodingDictionary() : winAnsi;
  for (int k = 1; k <= kStandardFontCount; ++k) {
    file.DictObject(k, {"/Type /Font", "/Subtype /Type1", "/Name /F" + std::to_string(k),
                        "/BaseFont /" + std::string(StandardFontName(k)),
                        k < kSymbolicFontsFrom ? textEncoding : winAnsi});
  }

  const int pageCount = static_cast<int>(pages.size());
  file.DictObject(kCatalogObject,
                  {"/Type /Catalog", "/Pages " + Ref(kPagesObject), "/Outlines " + Ref(kOutlinesObject)});
  file.DictObject(kOutlinesObject, {"/Type /Outlines", "/Count 0"});

  // Two pages give "/Kids [18 0 R 20 0 R ]"; the odd numbers between belong to their contents.
  std::string kids = "/Kids [";
  for (int i = 0; i < pageCount; ++i) kids += Ref(PageObject(i)) + " ";
  kids += "]";
  file.DictObject(kPagesObject, {"/Type /Pages", "/Count " + std::to_string(pageCount), kids});

  const std::string mediaBoxLine =
      "/MediaBox [0 0 " + FormatPdfNumber(mediaBox.Width) + " " + FormatPdfNumber(mediaBox.Height) + "]";
  for (int i = 0; i < pageCount; ++i) {
    // The entries from "/Resources <<" to ">>" form one nested dictionary, so their order matters.
    file.DictObject(PageObject(i), {"/Type /Page", "/Parent " + Ref(kPagesObject), mediaBoxLine,
                                    "/Resources <<", "/Font " + Ref(FontResourcesObject(pageCount)),
                                    "/ProcSet [ /PDF /Text ]", ">>", "/Contents " + Ref(ContentsObject(i))});

    const auto& lines = pages[static_cast<std::size_t>(i)].Contents;
    file.BeginObject(ContentsObject(i));
    file.Line("<< /Length " + std::to_string(StreamLength(lines)) + " >>");
    file.Line("stream");
    for (const auto& line : lines) file.Line(line);
    file.Line("endstream");
    file.EndObject();
  }

  // One dictionary shared by all pages; its keys are the names that the Tf operators select.
  file.BeginObject(FontResourcesObject(pageCount));
  file.Line("<<");
  for (int k = 1; k <= kStandardFontCount; ++k) {
    file.Line("/F" + std::to_string(k) + " " + Ref(k));
  }
  file.Line(">>");
  file.EndObject();

  file.CrossReferenceAndTrailer();
  return file.Take();
}

}  // namespace kx5::pdf
