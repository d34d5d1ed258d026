// The GDI page painter: a page painted onto an enhanced metafile, whose records say what landed
// where (text and its place, fonts, colours, pens, line ends), so a fault in scaling, placing,
// choosing a face or converting the text shows as a record that differs.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/ReportPages.h"
#include "pdf/PdfPages.h"
#include "win32/PagePainter.h"
#include "win32/Text.h"

namespace kx5::win32 {
namespace {

// What one painted page left in the metafile, each list in the order of its records. Pens are
// listed as they were created, with no link to the line drawn with them.
struct Drawn {
  struct Text {
    std::string text;
    POINT at;
    COLORREF color;
    // As in LOGFONT: a negative value is the character height without the internal leading.
    LONG height;
    LONG weight;
    std::wstring face;
  };
  std::vector<Text> texts;
  std::vector<std::pair<POINT, POINT>> lines;  // move-to, line-to
  std::vector<DWORD> penStyles;
  std::vector<std::vector<POINT>> polylines;
};

// Paints the page and reads its records back.
Drawn Paint(const Page& page, double scale, POINT origin) {
  // With no file name the metafile stays in memory, and with no reference device it takes its
  // measures from the display.
  HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
  EXPECT_NE(dc, nullptr);
  PaintPage(dc, page, scale, origin);
  // Closing ends the recording and the device context with it; the handle returned is ours to
  // delete once the records are read.
  HENHMETAFILE file = CloseEnhMetaFile(dc);
  Drawn drawn;
  // A text record carries neither its colour nor its font, so the callback keeps the latest of
  // each, as well as the last move-to, from one record to the next.
  struct State {
    Drawn* drawn = nullptr;
    COLORREF color = 0;
    // By the object's index in the metafile, which later select records refer to.
    std::map<DWORD, LOGFONTW> fonts;
    LOGFONTW font{};
    POINT at{};
  } state;
  state.drawn = &drawn;
  // Without a target device the records are only handed to the callback, not played.
  EnumEnhMetaFile(
      nullptr, file,
      [](HDC, HANDLETABLE*, const ENHMETARECORD* r, int, LPARAM data) -> int {
        auto& s = *reinterpret_cast<State*>(data);
        switch (r->iType) {
          case EMR_SETTEXTCOLOR:
            s.color = reinterpret_cast<const EMRSETTEXTCOLOR*>(r)->crColor;
            break;
          case EMR_EXTCREATEFONTINDIRECTW: {
            const auto* f = reinterpret_cast<const EMREXTCREATEFONTINDIRECTW*>(r);
            s.fonts[f->ihFont] = f->elfw.elfLogFont;
            break;
          }
          case EMR_SELECTOBJECT: {
            const auto* o = reinterpret_cast<const EMRSELECTOBJECT*>(r);
            // Pens, brushes and stock objects are selected by the same kind of record; an index
            // that is no known font leaves the current font as it was.
            if (auto it = s.fonts.find(o->ihObject); it != s.fonts.end()) s.font = it->second;
            break;
          }
          case EMR_CREATEPEN:
            s.drawn->penStyles.push_back(reinterpret_cast<const EMRCREATEPEN*>(r)->lopn.lopnStyle);
            break;
          // Cosmetic and geometric pens with extended styles come as this record, plain ones as
          // the one above, so both feed the same list.
          case EMR_EXTCREATEPEN:
            s.drawn->penStyles.push_back(reinterpret_cast<const EMREXTCREATEPEN*>(r)->elp.elpPenStyle);
            break;
          case EMR_EXTTEXTOUTW: {
            const auto* t = reinterpret_cast<const EMREXTTEXTOUTW*>(r);
            // The offset counts bytes from the start of the record, not from its text part, hence
            // the step through BYTE.
            const auto* chars =
                reinterpret_cast<const wchar_t*>(reinterpret_cast<const BYTE*>(r) + t->emrtext.offString);
            s.drawn->texts.push_back({Narrow(std::wstring(chars, t->emrtext.nChars)),
                                      {t->emrtext.ptlReference.x, t->emrtext.ptlReference.y},
                                      s.color,
                                      s.font.lfHeight,
                                      s.font.lfWeight,
                                      s.font.lfFaceName});
            break;
          }
          case EMR_MOVETOEX: {
            const auto* m = reinterpret_cast<const EMRMOVETOEX*>(r);
            s.at = {m->ptl.x, m->ptl.y};
            break;
          }
          case EMR_LINETO: {
            const auto* l = reinterpret_cast<const EMRLINETO*>(r);
            // The start is the last move-to; a line-to does not advance it here.
            s.drawn->lines.push_back({s.at, {l->ptl.x, l->ptl.y}});
            break;
          }
          // GDI writes this short form when the points fit 16 bits and the long form below
          // otherwise; both are widened to POINT, so a test need not know which came.
          case EMR_POLYLINE16: {
            const auto* p = reinterpret_cast<const EMRPOLYLINE16*>(r);
            std::vector<POINT> points;
            for (DWORD i = 0; i < p->cpts; ++i) points.push_back({p->apts[i].x, p->apts[i].y});
            s.drawn->polylines.push_back(points);
            break;
          }
          case EMR_POLYLINE: {
            const auto* p = reinterpret_cast<const EMRPOLYLINE*>(r);
            std::vector<POINT> points;
            for (DWORD i = 0; i < p->cptl; ++i) points.push_back({p->aptl[i].x, p->aptl[i].y});
            s.drawn->polylines.push_back(points);
            break;
          }
          default:
            break;
        }
        // Zero would end the enumeration at this record.
        return 1;
      },
      &state, nullptr);
  DeleteEnhMetaFile(file);
  return drawn;
}

TEST(PagePainter, TextRunsLandScaledAtTheirBaselineInTheirFaceAndColour) {
  Page page{200, 100, {}};
  page.addText({10, 20}, PageFont::Sans, 10, clRed, "Zażółć gęślą");
  page.addText({30, 40}, PageFont::Mono, 8, Rgb(0, 128, 0), "ABC");
  page.addText({1, 2}, PageFont::SansBold, 12, clBlack, "Raport");
  const Drawn d = Paint(page, 2, {5, 7});
  ASSERT_EQ(d.texts.size(), 3u);
  // Places are origin + scale * point: {10, 20} at scale 2 from {5, 7} gives {25, 47}. Heights are
  // the scaled size negated, so 10 becomes -20. The mono face is expected in bold though its name
  // does not say so.
  const struct {
    const char* text;
    POINT at;
    COLORREF color;
    LONG height, weight;
    const wchar_t* face;
  } want[] = {{"Zażółć gęślą", {25, 47}, RGB(255, 0, 0), -20, FW_NORMAL, L"Arial"},
              {"ABC", {65, 87}, RGB(0, 128, 0), -16, FW_BOLD, L"Courier New"},
              {"Raport", {7, 11}, RGB(0, 0, 0), -24, FW_BOLD, L"Arial"}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(want[i].text);
    EXPECT_EQ(d.texts[i].text, want[i].text);
    EXPECT_EQ(d.texts[i].at.x, want[i].at.x);
    EXPECT_EQ(d.texts[i].at.y, want[i].at.y);
    EXPECT_EQ(d.texts[i].color, want[i].color);
    EXPECT_EQ(d.texts[i].height, want[i].height);
    EXPECT_EQ(d.texts[i].weight, want[i].weight);
    EXPECT_EQ(d.texts[i].face, want[i].face);
  }
}

// With the origin at zero every expected number is the page's own times 3: {100, 50} ends at {300,
// 150}, y 90 at 270, and the polyline's middle point {10, 5} at {30, 15}.
TEST(PagePainter, LinesAndPolylinesKeepTheirEndsAndDashes) {
  Page page{200, 100, {}};
  page.items.push_back(PageLine{{0, 0}, {100, 50}, 1, clBlack, false});
  page.items.push_back(PageLine{{10, 10}, {10, 90}, 0.5, clBlue, true});
  page.items.push_back(PagePolyline{{{0, 0}, {10, 5}, {20, 0}}, 1, clRed, false, false});
  const Drawn d = Paint(page, 3, {0, 0});
  ASSERT_EQ(d.lines.size(), 2u);
  EXPECT_EQ(d.lines[0].second.x, 300);
  EXPECT_EQ(d.lines[0].second.y, 150);
  EXPECT_EQ(d.lines[1].first.y, 30);
  EXPECT_EQ(d.lines[1].second.y, 270);
  // At least two, since the polyline may bring a pen of its own; the first two belong to the
  // lines, which come first on the page.
  ASSERT_GE(d.penStyles.size(), 2u);
  EXPECT_EQ(d.penStyles[0] & PS_STYLE_MASK, static_cast<DWORD>(PS_SOLID));
  // The mask drops the type, end cap and join bits that share the value. The line whose last field
  // is true gets a user-defined dash pattern.
  EXPECT_EQ(d.penStyles[1] & PS_STYLE_MASK, static_cast<DWORD>(PS_USERSTYLE));
  ASSERT_EQ(d.polylines.size(), 1u);
  ASSERT_EQ(d.polylines[0].size(), 3u);
  EXPECT_EQ(d.polylines[0][1].x, 30);
  EXPECT_EQ(d.polylines[0][1].y, 15);
}

TEST(PagePainter, EveryLineOfAPrintedLogLandsOnItsPageInOrder) {
  const std::vector<TextLine> lines = {{"Wydruk zdarzeń z dnia :  2027-01-02", clBlack},
                                       {"2026-12-02  03:15:00  Brak 230V", clRed},
                                       {"2026-12-02  03:47:00  Powrót 230V", Rgb(0, 128, 0)}};
  const std::vector<Page> pages = ComposeLogPages("Rejestr zdarzeń", lines, pdf::PdfTextMetrics{});
  // Guards the call to front() below, which needs at least one page.
  ASSERT_FALSE(pages.empty());
  const Drawn d = Paint(pages.front(), 1, {0, 0});
  // Index of the log line looked for next. It moves on only when that line is found, so headings
  // and other runs are passed over, while a missing or misplaced line leaves it short of the end.
  std::size_t next = 0;
  for (const Drawn::Text& t : d.texts)
    if (next < lines.size() && t.text.find(lines[next].text) != std::string::npos) {
      // Compared by component, as COLORREF packs its colours with red in the lowest byte.
      EXPECT_EQ(t.color, RGB(lines[next].color.r, lines[next].color.g, lines[next].color.b)) << t.text;
      ++next;
    }
  EXPECT_EQ(next, lines.size()) << "the log's lines missing from the page from line " << next + 1;
}

}  // namespace
}  // namespace kx5::win32
