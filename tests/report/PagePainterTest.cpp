// The Qt painter draws what the pages say: each shape in its colour at its place, the text as
// ink where its run starts, the whole scaled as asked.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "report/PagePainter.h"

namespace kx5 {
namespace {

TEST(PagePainterTest, ShapesAndTextLandWhereThePageSaysInTheirColours) {
  Page page{200, 100, {}};
  page.items.push_back(PageRect{10, 10, 40, 20, true, true, Rgb(0, 128, 0), clBlack, 0.5});
  page.items.push_back(PageLine{{10, 50}, {190, 50}, 2, clRed, false});
  page.items.push_back(PageCircle{{150, 20}, 8, clBlue});
  page.items.push_back(PagePolyline{{{60, 60}, {80, 60}, {70, 45}}, 1, clBlue, true, true});
  page.items.push_back(TextRun{{20, 80}, PageFont::SansBold, 12, clRed, "Zażółć"});
  for (const double scale : {1.0, 3.0}) {
    QImage image(static_cast<int>(200 * scale), static_cast<int>(100 * scale), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      PaintPage(painter, page, scale);
    }
    const auto at = [&](double x, double y) {
      return image.pixelColor(static_cast<int>(x * scale), static_cast<int>(y * scale));
    };
    EXPECT_EQ(at(30, 20), QColor(0, 128, 0)) << scale;
    EXPECT_EQ(at(150, 20), QColor(0, 0, 255)) << scale;
    EXPECT_EQ(at(100, 50), QColor(255, 0, 0)) << scale;
    EXPECT_EQ(at(70, 57), QColor(0, 0, 255)) << scale;
    EXPECT_EQ(at(100, 90), QColor(Qt::white)) << scale;
    // Red ink in the text's box (12 points high above its baseline, about 40 wide), none left of it.
    int ink = 0, before = 0;
    for (int y = static_cast<int>(68 * scale); y < static_cast<int>(80 * scale); ++y)
      for (int x = 0; x < static_cast<int>(70 * scale); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.red() > 150 && c.green() < 100) (x < 19 * scale ? before : ink) += 1;
      }
    EXPECT_GT(ink, 20 * scale * scale) << scale;
    EXPECT_EQ(before, 0) << scale;
  }
}

}  // namespace
}  // namespace kx5
