// Heading and body layout: baselines, line filling, alignment, page breaks
// and the page limit.
#include <gtest/gtest.h>

#include <sstream>

#include "PdfTestTools.h"
#include "pdf/PdfBaseFonts.h"
#include "pdf/PdfCmp.h"
#include "pdf/PdfNumber.h"

namespace kx5::pdf {
namespace {

using Lines = std::vector<std::string>;

// A4 portrait with 20 mm margins: left margin 56.69291, top 785.19685.
class PdfLayout : public ::testing::Test {
 protected:
  PdfLayout() { pdf.SetMargins(20, 20, 20, 20); }
  // Every case here reads its document back.
  void SetUp() override { KX5_NEEDS_PDF_TOOLS(); }

  const Lines& Content(std::size_t page = 0) const { return pdf.Pages().at(page).Contents; }

  // Saves the document and has both readers check it; returns the text.
  std::string SaveAndRead() {
    pdf.SetPdfFileName((dir / "doc.pdf").string());
    EXPECT_TRUE(pdf.SaveDocument());
    const auto check = test::QpdfCheck(dir / "doc.pdf");
    EXPECT_EQ(check.ExitCode, 0) << check.Output;
    return test::PdfToText(dir / "doc.pdf");
  }

  test::TempDir dir;
  TPdfCmp pdf;
};

TEST_F(PdfLayout, HeadingAndBodyBaselines) {
  const Lines expected = {"BT",        "/F1 14 Tf", "56.69291 767.69685 Td (Head) Tj",
                          "ET",        "BT",        "56.69291 755.19685 TD",
                          "/F1 10 Tf", "0 0 TD",    "(Body) Tj",
                          "ET"};
  // Margins set before the page, and set while the page is open.
  pdf.NewPage();
  pdf.WriteText("Head", "Body");
  EXPECT_EQ(Content(), expected);

  TPdfCmp late;
  late.NewPage();
  late.WriteText("x", "");
  late.SetMargins(20, 20, 20, 20);
  late.WriteText("Head", "Body");
  const Lines& lateContent = late.Pages().at(0).Contents;
  EXPECT_EQ(Lines(lateContent.begin() + 4, lateContent.end()), expected);
  EXPECT_EQ(FormatPdfNumber(late.CurrentY), "742.69685");
  EXPECT_EQ(test::SquashSpaces(SaveAndRead()), "Head Body");
}

TEST_F(PdfLayout, LowestAllowedBaseline) {
  pdf.NewPage();
  const double bottom = pdf.Pages()[0].Geometry.BottomMargin;
  pdf.CurrentY = bottom;  // first baseline exactly at the lowest allowed one
  pdf.WriteText("", "low");
  EXPECT_EQ(Content()[1], "56.69291 44.19291 TD");
  EXPECT_EQ(Content()[4], "(low) Tj");
  ASSERT_EQ(pdf.Pages().size(), 1u);

  pdf.CurrentY = bottom - 0.001;  // just below: the line moves to a new page
  pdf.WriteText("", "next");
  ASSERT_EQ(pdf.Pages().size(), 2u);
  EXPECT_EQ(Content(0).back(), "ET");
  EXPECT_EQ(Content(1), (Lines{"BT", "/F1 10 Tf", "56.69291 772.69685 TD", "(next) Tj", "ET"}));
  EXPECT_EQ(test::SquashSpaces(SaveAndRead()), "low next");
}

struct BodyCase {
  const char* Name;
  const char* Body;
  Lines AfterTf;  // content lines between the Tf line and the closing ET
  const char* CurrentY;
};

TEST_F(PdfLayout, BodyParagraphs) {
  const BodyCase cases[] = {
      {"only markers", "<br><br>", {}, "735.19685"},
      {"empty paragraphs", "a<br><br>b", {"0 0 TD", "(a) Tj", "0 -25 TD", "(b) Tj"}, "735.19685"},
      {"left-out font paragraph",
       "a<br><font color=red>x<br>b",
       {"0 0 TD", "(a) Tj", "0 -12.5 TD", "(b) Tj"},
       "747.69685"},
      {"line ends deleted", "a\r\nb<b\nr>c", {"0 0 TD", "(ab) Tj", "0 -12.5 TD", "(c) Tj"}, "747.69685"},
      {"leading empty paragraph", "<br>a", {"0 -12.5 TD", "(a) Tj"}, "747.69685"},
      {"escaped", "x(y)\\", {"0 0 TD", "(x\\(y\\)\\\\) Tj"}, "760.19685"},
      {"double blank kept", "a  b", {"0 0 TD", "(a  b) Tj"}, "760.19685"},
  };
  for (const auto& c : cases) {
    TPdfCmp one;
    one.SetMargins(20, 20, 20, 20);
    one.WriteText("", c.Body);
    Lines expected = {"BT", "56.69291 772.69685 TD", "/F1 10 Tf"};
    expected.insert(expected.end(), c.AfterTf.begin(), c.AfterTf.end());
    expected.push_back("ET");
    EXPECT_EQ(one.Pages().at(0).Contents, expected) << c.Name;
    EXPECT_EQ(FormatPdfNumber(one.CurrentY), c.CurrentY) << c.Name;
  }
}

struct AlignCase {
  int Alignment;
  Lines Heading;  // the Td line of "Hello" at 14 pt
  Lines Body;     // the lines of "Hello" at 10 pt after the Tf line
};

TEST_F(PdfLayout, Alignments) {
  // "Hello" is 2.278 em wide in Helvetica; the text width is 481.88976.
  const AlignCase cases[] = {
      {0, {"56.69291 767.69685 Td (Hello) Tj"}, {"0 0 TD"}},
      {1, {"506.69068 767.69685 Td (Hello) Tj"}, {"459.10976 0 TD"}},
      {2, {"281.6918 767.69685 Td (Hello) Tj"}, {"229.55488 0 TD"}},
      {3, {"56.69291 767.69685 Td (Hello) Tj"}, {"0 Tw", "0 0 TD"}},
      {7, {"56.69291 767.69685 Td (Hello) Tj"}, {"0 0 TD"}},  // out of range: left
  };
  for (const auto& c : cases) {
    TPdfCmp one;
    one.SetMargins(20, 20, 20, 20);
    one.HeadingAlignment = c.Alignment;
    one.BodyAlignment = c.Alignment;
    one.WriteText("Hello", "Hello");
    const Lines& content = one.Pages().at(0).Contents;
    EXPECT_EQ(content[2], c.Heading[0]) << c.Alignment;
    EXPECT_EQ(Lines(content.begin() + 7, content.end() - 2), c.Body) << c.Alignment;
  }
}

// Courier at 10 pt is 6 pt a character; 10 pt margins leave 575.27559 pt, so
// a line holds 95 characters.
class CourierLines : public PdfLayout {
 protected:
  CourierLines() {
    pdf = TPdfCmp();
    pdf.BodyFont = "F5";
  }

  Lines ShownLines() const {
    Lines shown;
    for (const auto& page : pdf.Pages()) {
      for (const auto& line : page.Contents) {
        if (line.size() > 4 && line.ends_with(") Tj")) shown.push_back(line);
      }
    }
    return shown;
  }
};

TEST_F(CourierLines, FillsGreedilyAndJustifies) {
  std::string body;
  for (int i = 0; i < 40; ++i) body += (i ? " " : "") + std::string("abcd");
  pdf.BodyAlignment = TPdfCmp::kAlignJustified;
  pdf.WriteText("", body);

  const std::string full = "(" + body.substr(0, 94) + ") Tj";  // 19 words, 94 characters
  EXPECT_EQ(ShownLines(), (Lines{full, full, "(abcd abcd) Tj"}));
  // (575.27559 - 564) / 18 blanks, then the last line unstretched.
  EXPECT_EQ(Content(),
            (Lines{"BT", "10 819.38976 TD", "/F5 10 Tf", "0.62642 Tw", "0 0 TD", full, "0.62642 Tw",
                   "0 -12.5 TD", full, "0 Tw", "0 -12.5 TD", "(abcd abcd) Tj", "ET"}));
}

TEST_F(CourierLines, WordWiderThanTheLineStandsAlone) {
  const std::string wide(96, 'w');  // 576 pt: wider than the line, still on the paper
  pdf.WriteText("", wide + " next");
  pdf.WriteText("", "a " + wide);
  // The wide word opens its paragraph directly, without an empty line.
  EXPECT_EQ(ShownLines(), (Lines{"(" + wide + ") Tj", "(next) Tj", "(a) Tj", "(" + wide + ") Tj"}));
  EXPECT_EQ(test::SquashSpaces(SaveAndRead()), wide + " next a " + wide);
}

// Words of varied widths, justified over several pages.
TEST_F(PdfLayout, JustifiedTextAcrossPages) {
  const char* words[] = {"Temperatura", "czujnik",   "a",       "alarm", "wejscie", "GSM",
                         "SMS",         "zasilanie", "bateria", "prog",  "x",       "rejestrator"};
  std::string paragraph;
  for (int i = 0; i < 1200; ++i) paragraph += (i ? " " : "") + std::string(words[(i * 7) % 12]);
  pdf.BodyAlignment = TPdfCmp::kAlignJustified;
  pdf.WriteText("Raport", paragraph + "<br>Koniec");
  ASSERT_GE(pdf.Pages().size(), 2u);

  // The paragraph breaks from page 1 into page 2 in the middle.
  const Lines& second = Content(1);
  ASSERT_GE(second.size(), 5u);
  EXPECT_EQ(second[0], "BT");
  EXPECT_EQ(second[1], "/F1 10 Tf");
  EXPECT_NE(second[2], "0 Tw");
  EXPECT_EQ(second[3], "56.69291 772.69685 TD");

  // Every stretched line fills the width, and its next word would not fit.
  const TPdfBaseFonts fonts;
  const double textWidth = pdf.Pages()[0].Geometry.TextWidth;
  Lines shown;
  std::vector<double> spacing;
  for (const auto& page : pdf.Pages()) {
    double tw = 0;
    for (const auto& line : page.Contents) {
      if (line.ends_with(" Tw")) tw = std::stod(line);
      if (line.starts_with("(") && line.ends_with(") Tj")) {
        shown.push_back(line.substr(1, line.size() - 5));
        spacing.push_back(tw);
      }
    }
  }
  std::istringstream allWords(paragraph);
  std::string word;
  std::size_t checked = 0;
  for (std::size_t i = 0; i + 2 < shown.size(); ++i) {  // the paragraph's last line is unstretched
    const auto gaps = std::count(shown[i].begin(), shown[i].end(), ' ');
    const double stretched = fonts.TextWidth("F1", 10, shown[i]) + gaps * spacing[i];
    EXPECT_NEAR(stretched, textWidth, 1e-4) << shown[i];
    const std::string nextWord = shown[i + 1].substr(0, shown[i + 1].find(' '));
    EXPECT_GT(fonts.TextWidth("F1", 10, shown[i] + " " + nextWord), textWidth);
    ++checked;
  }
  EXPECT_GT(checked, 60u);  // more lines than one page holds
  EXPECT_EQ(spacing[shown.size() - 2], 0.0);

  EXPECT_EQ(test::SquashSpaces(SaveAndRead()), "Raport " + paragraph + " Koniec");
}

TEST_F(PdfLayout, TextBeforeAnyPageOpensTheFirst) {
  ASSERT_TRUE(pdf.Pages().empty());
  EXPECT_TRUE(pdf.WriteText("", ""));
  EXPECT_TRUE(pdf.Pages().empty());  // nothing to write: no page
  EXPECT_TRUE(pdf.WriteText("Title", ""));
  ASSERT_EQ(pdf.Pages().size(), 1u);
  EXPECT_EQ(Content()[2], "56.69291 767.69685 Td (Title) Tj");
  EXPECT_EQ(test::SquashSpaces(SaveAndRead()), "Title");
}

TEST_F(PdfLayout, FiftyPagesAtMost) {
  KX5_NEEDS_PDF_TOOLS();
  for (int i = 0; i < TPdfCmp::kMaxPages; ++i) ASSERT_TRUE(pdf.NewPage());
  EXPECT_FALSE(pdf.NewPage());

  // Text needing a 51st page is left out and reported; the file stays whole.
  std::string body = "last";
  for (int i = 0; i < 100; ++i) body += "<br>line";
  EXPECT_FALSE(pdf.WriteText("", body));
  EXPECT_FALSE(pdf.WriteText("Heading", ""));
  EXPECT_EQ(pdf.Pages().size(), 50u);
  for (const auto& page : pdf.Pages()) {
    EXPECT_EQ(std::count(page.Contents.begin(), page.Contents.end(), "BT"),
              std::count(page.Contents.begin(), page.Contents.end(), "ET"));
  }
  const std::string text = test::SquashSpaces(SaveAndRead());
  EXPECT_TRUE(text.starts_with("last line line")) << text.substr(0, 40);
  EXPECT_EQ(test::RunTool("qpdf --show-npages '" + (dir / "doc.pdf").string() + "'").Output, "50\n");
}

}  // namespace
}  // namespace kx5::pdf
