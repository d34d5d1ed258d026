// Numbers, font metrics, paper sizes and the byte layout of the file.
#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <regex>

#include "PdfTestTools.h"
#include "pdf/PdfBaseFonts.h"
#include "pdf/PdfCmp.h"
#include "pdf/PdfNumber.h"

namespace kx5::pdf {
namespace {

using test::TempDir;

struct NumberCase {
  double Value;
  const char* Text;
};

// GoogleTest finds this by argument-dependent lookup to describe a failing case; without it the
// parameter would be printed as raw bytes.
void PrintTo(const NumberCase& c, std::ostream* out) { *out << c.Value << " -> " << c.Text; }

class FormatPdfNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(FormatPdfNumberTest, FormatsWithAtMostFiveDecimals) {
  EXPECT_EQ(FormatPdfNumber(GetParam().Value), GetParam().Text);
}

// 0.100004 rounds to 0.10000 and loses its trailing zeros, -0.000001 rounds to zero and must lose
// its sign as well, and 1234567 must come out in full, without an exponent.
INSTANTIATE_TEST_SUITE_P(Cases, FormatPdfNumberTest,
                         ::testing::Values(NumberCase{12.5, "12.5"}, NumberCase{0, "0"},
                                           NumberCase{595.2755905, "595.27559"}, NumberCase{1.0, "1"},
                                           NumberCase{-17.5, "-17.5"}, NumberCase{-0.000001, "0"},
                                           NumberCase{0.100004, "0.1"}, NumberCase{44.1929133858, "44.19291"},
                                           NumberCase{1234567.0, "1234567"}));

// A decimal comma in the C++ global locale, and in the C locale where the
// system has such a locale installed, must not reach the file.
TEST(FormatPdfNumberLocale, UsesPointUnderCommaLocale) {
  struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
  };
  const std::locale previous = std::locale::global(std::locale(std::locale(), new CommaPoint));
  // A null name only queries. The result is copied because later setlocale calls may overwrite the
  // returned string.
  const std::string previousC = std::setlocale(LC_NUMERIC, nullptr);
  // For a name the system lacks, setlocale returns null and changes nothing, so the first
  // installed one wins. With none installed, only the C++ locale has the comma.
  for (const char* name : {"pl_PL.UTF-8", "de_DE.UTF-8", "pl_PL", "de_DE"}) {
    if (std::setlocale(LC_NUMERIC, name)) break;
  }
  // Formatted while the comma is in force, but compared only after both locales are restored, so
  // later tests see the old settings.
  const std::string text = FormatPdfNumber(12.5);
  std::setlocale(LC_NUMERIC, previousC.c_str());
  std::locale::global(previous);
  EXPECT_EQ(text, "12.5");
}

struct WidthCase {
  const char* Font;
  unsigned char Code;
  int Width;
};

// Spot values of the Adobe metrics, placed at StandardEncoding codes.
TEST(PdfBaseFonts, WidthsSitAtStandardEncodingCodes) {
  // 0x27 is quoteright, not WinAnsi's quotesingle; 0xE8 is Lslash, 0xF1 ae.
  const WidthCase cases[] = {
      {"F1", 'A', 667},  {"F3", 'A', 667},  {"F2", 'W', 944},  {"F4", 'W', 944},  {"F9", ' ', 250},
      {"F10", 'A', 722}, {"F11", 'a', 500}, {"F1", '@', 1015}, {"F1", 0x27, 222}, {"F1", 0xE8, 556},
      {"F9", 0xF1, 667}, {"F1", 0x80, 0},   {"F1", 0x1F, 0},   {"F1", 0xA0, 0},   {"F5", 0x00, 600},
      {"F8", 0xFF, 600}, {"F12", 'A', 667}, {"Fx", 'A', 667},
  };
  // Without an argument the widths stand at StandardEncoding codes. Codes with no glyph are 0 wide
  // in F1, while F5 and F8 give 600 even at 0x00 and 0xFF. The unknown name Fx must still find a
  // font.
  const TPdfBaseFonts fonts;
  for (const auto& c : cases) {
    EXPECT_EQ(fonts.Find(c.Font).Widths[c.Code], c.Width) << c.Font << " code " << int(c.Code);
  }
  // A and B are each 667 thousandths of the font size: 1334 / 1000 * 10 = 13.34.
  EXPECT_DOUBLE_EQ(fonts.TextWidth("F1", 10, "AB"), 13.34);
}

TEST(PdfBaseFonts, Windows1250WidthsFollowTheGlyphs) {
  const WidthCase cases[] = {
      {"F1", 0xB9, 556},  // aogonek
      {"F1", 0xB3, 222},  // lslash
      {"F1", 0xA3, 556},  // Lslash
      {"F1", 0x27, 191},  // quotesingle
      {"F2", 0xBF, 500},  // zdotaccent
      {"F9", 0x9C, 389},  // sacute
  };
  // The encoding decides which glyph a code selects: 0x27 is 191 wide here, but 222 under
  // StandardEncoding.
  const TPdfBaseFonts fonts(TPdfTextEncoding::Windows1250);
  for (const auto& c : cases) {
    EXPECT_EQ(fonts.Find(c.Font).Widths[c.Code], c.Width) << c.Font << " code " << int(c.Code);
  }
}

// The committed table must be what the generator makes from the AFM files.
TEST(PdfBaseFonts, TableMatchesGenerator) {
  // Has to stand in the test body itself, since the skip works by returning from the enclosing
  // function.
  KX5_NEEDS_PDF_TOOLS();
  const std::string source = KX5_SOURCE_DIR;
  const auto generated = test::RunTool("python3 '" + source + "/tools/gen_pdf_fonts.py'");
  ASSERT_EQ(generated.ExitCode, 0) << generated.Output;
  EXPECT_EQ(generated.Output, test::ReadFile(source + "/src/pdf/PdfBaseFontsData.inc"));
}

struct PaperCase {
  TPaper Paper;
  TPdfOrientation Orientation;
  const char* MediaBox;
};

// Sizes are whole millimetres turned into points: A4 is 210 mm wide, and 210 * 72 / 25.4 =
// 595.27559. Landscape swaps the two numbers. DL_Envelope is wider than tall even in portrait, 220
// by 110 mm.
TEST(PageSettings, MediaBoxOfPaperAndOrientation) {
  const PaperCase cases[] = {
      {TPaper::A4, TPdfOrientation::PdfPortrait, "/MediaBox [0 0 595.27559 841.88976]"},
      {TPaper::A4, TPdfOrientation::PdfLandscape, "/MediaBox [0 0 841.88976 595.27559]"},
      {TPaper::Letter, TPdfOrientation::PdfPortrait, "/MediaBox [0 0 609.44882 790.86614]"},
      {TPaper::DL_Envelope, TPdfOrientation::PdfPortrait, "/MediaBox [0 0 623.62205 311.81102]"},
      {TPaper::A3, TPdfOrientation::PdfLandscape, "/MediaBox [0 0 1190.55118 841.88976]"},
  };
  for (const auto& c : cases) {
    TPdfCmp pdf;
    // Opened before size and orientation change, so the settings must also reach a page that is
    // already open.
    pdf.NewPage();
    pdf.PageSettings().SetPageSize(c.Paper);
    pdf.PageSettings().SetOrientation(c.Orientation);
    EXPECT_NE(pdf.BuildDocument().find(std::string(c.MediaBox) + "\r\n"), std::string::npos) << c.MediaBox;
  }
}

// Margins takes millimetres, the geometry is in points. Two margins of 20 mm are 113.38583 pt, so
// A4 keeps 595.27559 - 113.38583 = 481.88976 for text. Landscape retains the margins and takes
// them from 841.88976, leaving 728.50394.
TEST(PageSettings, MarginsInMillimetres) {
  TPageSettings settings;
  EXPECT_EQ(FormatPdfNumber(settings.Geometry().TextWidth), "575.27559");  // 10 pt margins
  settings.Margins(20, 20, 20, 20);
  const auto& g = settings.Geometry();
  EXPECT_EQ(FormatPdfNumber(g.LeftMargin), "56.69291");
  EXPECT_EQ(FormatPdfNumber(g.TextWidth), "481.88976");
  EXPECT_EQ(FormatPdfNumber(g.TopY()), "785.19685");
  settings.SetOrientation(TPdfOrientation::PdfLandscape);
  EXPECT_EQ(FormatPdfNumber(settings.Geometry().TextWidth), "728.50394");
}

// An unaccepted version is replaced by PDF-1.0 rather than leaving the default PDF-1.1 in place.
// The match is case-sensitive, so pdf-1.2 falls back too.
TEST(PdfCmpProperties, PdfVersionKeepsOnlyKnownVersions) {
  const std::pair<const char*, const char*> cases[] = {{"PDF-1.1", "PDF-1.1"},
                                                       {"PDF-1.2", "PDF-1.2"},
                                                       {"PDF-1.3", "PDF-1.0"},
                                                       {"pdf-1.2", "PDF-1.0"},
                                                       {"", "PDF-1.0"}};
  for (const auto& [set, stored] : cases) {
    TPdfCmp pdf;
    pdf.SetPdfVersion(set);
    EXPECT_EQ(pdf.PdfVersion(), stored);
    // The three header lines are 10 + 7 + 4 = 21 bytes. By PDF convention the four bytes above
    // 0x7F mark the file as binary.
    EXPECT_EQ(pdf.BuildDocument().substr(0, 21),
              "%" + std::string(stored) + "\r\n%\xE2\xE3\xCF\xD3\r\n  \r\n");
  }
  EXPECT_EQ(TPdfCmp().PdfVersion(), "PDF-1.1");
}

TEST(PdfCmpProperties, EmptyFileNameWritesNothing) {
  KX5_NEEDS_PDF_TOOLS();
  TPdfCmp pdf;
  pdf.WriteText("Heading", "Body");
  std::string error;
  EXPECT_FALSE(pdf.SaveDocument(&error));
  EXPECT_FALSE(error.empty());

  TempDir dir;
  pdf.SetPdfFileName((dir / "a.pdf").string());
  pdf.SetPdfFileName("");  // ignored: the name stays
  EXPECT_EQ(pdf.PdfFileName(), (dir / "a.pdf").string());
  ASSERT_TRUE(pdf.SaveDocument());
  EXPECT_EQ(test::QpdfCheck(dir / "a.pdf").ExitCode, 0);
  EXPECT_EQ(test::SquashSpaces(test::PdfToText(dir / "a.pdf")), "Heading Body");
}

// The file of a two-page document, checked object by object.
class PdfFileLayout : public ::testing::Test {
 protected:
  // A heading-only page and a body-only page give 22 objects: fonts 1 to 14, catalog 15, outlines
  // 16, page tree 17, pages 18 and 20 each followed by its content, and the font list 22.
  void SetUp() override {
    pdf.NewPage();
    pdf.WriteText("One", "");
    pdf.NewPage();
    pdf.WriteText("", "Two");
    file = pdf.BuildDocument();
  }

  // Byte offset of the line "n 0 obj", or npos.
  std::size_t ObjectOffset(int n) const {
    // The line end in front keeps object 1 from matching inside "11 0 obj"; the 2 added below
    // steps over it.
    const std::string line = "\r\n" + std::to_string(n) + " 0 obj\r\n";
    const auto at = file.find(line);
    return at == std::string::npos ? at : at + 2;
  }

  // The 8 added takes in the endobj line itself. For an absent object begin is npos, and substr
  // throws out_of_range, which fails the test.
  std::string ObjectText(int n) const {
    const auto begin = ObjectOffset(n);
    const auto end = file.find("endobj\r\n", begin);
    return file.substr(begin, end + 8 - begin);
  }

  TPdfCmp pdf;
  std::string file;
};

TEST_F(PdfFileLayout, ObjectsInFixedOrder) {
  EXPECT_EQ(ObjectOffset(1), 21u);  // after the three header lines
  EXPECT_EQ(ObjectText(1),
            "1 0 obj\r\n<<\r\n/Type /Font\r\n/Subtype /Type1\r\n/Name /F1\r\n"
            "/BaseFont /Helvetica\r\n/Encoding /WinAnsiEncoding\r\n>>\r\nendobj\r\n");
  EXPECT_NE(ObjectText(14).find("/Name /F14\r\n/BaseFont /ZapfDingbats\r\n"), std::string::npos);
  EXPECT_EQ(ObjectText(15),
            "15 0 obj\r\n<<\r\n/Type /Catalog\r\n/Pages 17 0 R\r\n/Outlines 16 0 R\r\n>>\r\n"
            "endobj\r\n");
  EXPECT_EQ(ObjectText(16), "16 0 obj\r\n<<\r\n/Type /Outlines\r\n/Count 0\r\n>>\r\nendobj\r\n");
  EXPECT_EQ(ObjectText(17),
            "17 0 obj\r\n<<\r\n/Type /Pages\r\n/Count 2\r\n/Kids [18 0 R 20 0 R ]\r\n>>\r\n"
            "endobj\r\n");
  EXPECT_EQ(ObjectText(20),
            "20 0 obj\r\n<<\r\n/Type /Page\r\n/Parent 17 0 R\r\n"
            "/MediaBox [0 0 595.27559 841.88976]\r\n/Resources <<\r\n/Font 22 0 R\r\n"
            "/ProcSet [ /PDF /Text ]\r\n>>\r\n/Contents 21 0 R\r\n>>\r\nendobj\r\n");
  // The six content lines with their line ends are 54 bytes; Length leaves out the last CR LF,
  // hence 52. The baseline is 841.88976 - 10 - 12.5 = 819.38976.
  EXPECT_EQ(ObjectText(21),
            "21 0 obj\r\n<< /Length 52 >>\r\nstream\r\n"
            "BT\r\n10 819.38976 TD\r\n/F1 10 Tf\r\n0 0 TD\r\n(Two) Tj\r\nET\r\n"
            "endstream\r\nendobj\r\n");
  std::string resources = "22 0 obj\r\n<<\r\n";
  for (int k = 1; k <= 14; ++k) {
    resources += "/F" + std::to_string(k) + " " + std::to_string(k) + " 0 R\r\n";
  }
  EXPECT_EQ(ObjectText(22), resources + ">>\r\nendobj\r\n");
}

TEST_F(PdfFileLayout, CrossReferenceAndTrailerPointAtObjects) {
  // Adding 2 steps over the preceding line end to the first byte of the table, the offset that
  // startxref has to name.
  const auto xref = file.find("\r\nxref\r\n") + 2;
  const std::string tail = file.substr(xref);
  // The 23 entries cover objects 0 to 22; number 0 heads the free list, with generation 65535.
  std::string expected = "xref\r\n0 23\r\n0000000000 65535 f\r\n";
  for (int n = 1; n <= 22; ++n) {
    char entry[32];
    // A classic cross-reference entry is exactly 20 bytes, CR LF included, so that readers can
    // jump straight to the one they need.
    std::snprintf(entry, sizeof entry, "%010zu 00000 n\r\n", ObjectOffset(n));
    expected += entry;
  }
  expected += "trailer\r\n<<\r\n/Size 23\r\n/Root 15 0 R\r\n>>\r\nstartxref\r\n" + std::to_string(xref) +
              "\r\n%%EOF\r\n";
  EXPECT_EQ(tail, expected);
}

TEST_F(PdfFileLayout, StreamLengthCountsBytesBetweenLineEnds) {
  const std::regex stream("<< /Length (\\d+) >>\r\nstream\r\n");
  int streams = 0;
  for (std::sregex_iterator it(file.begin(), file.end(), stream), end; it != end; ++it) {
    const auto start = static_cast<std::size_t>(it->position() + it->length());
    const auto length = std::stoul((*it)[1]);
    // These 13 bytes are CR LF, endstream, CR LF, so a Length wrong by even one byte shifts the
    // window and fails.
    EXPECT_EQ(file.substr(start + length, 13), "\r\nendstream\r\n");
    ++streams;
  }
  EXPECT_EQ(streams, 2);
}

TEST_F(PdfFileLayout, ReadersAcceptTheFile) {
  KX5_NEEDS_PDF_TOOLS();
  TempDir dir;
  pdf.SetPdfFileName((dir / "two.pdf").string());
  ASSERT_TRUE(pdf.SaveDocument());
  // SetUp already built these bytes in memory, so building again for the save must not change the
  // output.
  EXPECT_EQ(test::ReadFile(dir / "two.pdf"), file);
  const auto check = test::QpdfCheck(dir / "two.pdf");
  EXPECT_EQ(check.ExitCode, 0) << check.Output;
  EXPECT_EQ(test::SquashSpaces(test::PdfToText(dir / "two.pdf")), "One Two");
}

}  // namespace
}  // namespace kx5::pdf
