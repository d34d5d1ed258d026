// Pages written as a PDF draw what the pages say: each item as its operators at its place (the
// page's y turned upwards), text readable back with its Polish letters where the run put it, and
// shapes in their colours on the rendered page.
#include <gtest/gtest.h>

#include <regex>

#include "pdf/PdfPages.h"
#include "pdf/PdfTestTools.h"

namespace kx5::pdf {
namespace {

using test::ReadFile;
using test::RunTool;
using test::TempDir;

Page Sample() {
  Page page{200, 100, {}};
  page.items.push_back(PageRect{10, 10, 40, 20, true, true, Rgb(0, 128, 0), clBlack, 0.5});
  page.items.push_back(PageLine{{10, 50}, {190, 50}, 2, clRed, true});
  page.items.push_back(PagePolyline{{{60, 10}, {80, 30}, {100, 10}}, 1, clBlue, false, false});
  page.items.push_back(PageCircle{{150, 20}, 8, clBlue});
  page.items.push_back(TextRun{{20, 80}, PageFont::SansBold, 12, clRed, "Zażółć gęślą (jaźń)"});
  page.items.push_back(TextRun{{120, 90}, PageFont::Mono, 8, clBlack, "ĄĘŚĆ\\"});
  return page;
}

TEST(PdfPagesTest, EachItemIsWrittenAsItsOperatorsAtItsPlace) {
  const std::vector<std::string> contents = PageContents(Sample());
  const std::vector<std::string> expected = {
      "0 0.50196 0 rg 10 70 40 20 re f",
      "0.5 w 0 0 0 RG 10 70 40 20 re S",
      "q 2 w [6 4] 0 d 1 0 0 RG 10 50 m 190 50 l S Q",
      "1 w 1 j 0 0 1 RG 0 0 1 rg 60 90 m 80 70 l 100 90 l S",
      "0.5 w 0 0 1 RG 0 0 1 rg 158 80 m 158 75.5816 154.4184 72 150 72 c 145.5816 72 142 75.5816 142 80 c "
      "142 84.4184 145.5816 88 150 88 c 154.4184 88 158 84.4184 158 80 c b",
      "BT /F2 12 Tf 1 0 0 rg 20 20 Td (Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 \\(ja\x9F\xF1\\)) Tj ET",
      "BT /F6 8 Tf 0 0 0 rg 120 10 Td (\xA5\xCA\x8C\xC6\\\\) Tj ET",
  };
  EXPECT_EQ(contents, expected);
}

TEST(PdfPagesTest, TheFileReadsBackAndRendersAsThePagesSay) {
  KX5_NEEDS_PDF_TOOLS();
  TempDir dir;
  const auto file = dir / "pages.pdf";
  std::string why;
  ASSERT_TRUE(WritePagesPdf({Sample(), Sample()}, file.string(), why)) << why;
  EXPECT_EQ(test::QpdfCheck(file).ExitCode, 0) << test::QpdfCheck(file).Output;
  // The words where the runs put them (pdftotext's boxes: y down from the top, as the page's).
  const std::string boxes = RunTool("pdftotext -f 1 -l 1 -bbox '" + file.string() + "' -").Output;
  for (auto [word, x, baseline] : {std::tuple{"Zażółć", 20.0, 80.0}, std::tuple{"ĄĘŚĆ\\", 120.0, 90.0}}) {
    const std::regex box("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">" +
                         std::regex_replace(std::string(word), std::regex(R"(\\)"), R"(\\)") + "</word>");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(boxes, m, box)) << word << "\n" << boxes;
    EXPECT_NEAR(std::stod(m[1]), x, 0.5) << word;
    EXPECT_NEAR(std::stod(m[2]), baseline, 3) << word;  // the box's foot: the baseline and descenders
  }
  EXPECT_NE(test::PdfToText(file).find("gęślą (jaźń)"), std::string::npos);
  // Rendered at 72 dpi, a pixel a point: the rectangle green, the circle blue, the dashed line red.
  ASSERT_EQ(
      RunTool("pdftoppm -r 72 -f 1 -l 1 '" + file.string() + "' '" + (dir / "page").string() + "'").ExitCode,
      0);
  const std::string ppm = ReadFile(dir / "page-1.ppm");
  const std::size_t header = ppm.find("255\n") + 4;
  ASSERT_EQ(ppm.rfind("P6\n200 100\n", 0), 0u);
  const auto pixel = [&](int x, int y) {
    const std::size_t at = header + (static_cast<std::size_t>(y) * 200 + static_cast<std::size_t>(x)) * 3;
    return std::tuple{static_cast<unsigned char>(ppm[at]), static_cast<unsigned char>(ppm[at + 1]),
                      static_cast<unsigned char>(ppm[at + 2])};
  };
  EXPECT_EQ(pixel(30, 20), std::tuple(0, 128, 0));
  EXPECT_EQ(pixel(150, 20), std::tuple(0, 0, 255));
  EXPECT_EQ(pixel(11, 50), std::tuple(255, 0, 0));
  EXPECT_EQ(pixel(5, 95), std::tuple(255, 255, 255));
}

}  // namespace
}  // namespace kx5::pdf
