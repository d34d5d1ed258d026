/*
 * Turns a paper size, an orientation and four margins into page geometry in points. Margins are
 * converted once, when set, and the paper size at each Recompute. The setters can be called in any
 * order, since each rebuilds the geometry from all stored values. A geometry copied earlier does
 * not follow later changes.
 */
#include "pdf/PdfDefinition.h"

#include <utility>

namespace kx5::pdf {

namespace {
constexpr double kMmPerInch = 25.4;
constexpr double kPointsPerInch = 72.0;
}  // namespace

TPaperMm PaperSizeMm(TPaper paper) {
  switch (paper) {
    case TPaper::A4:
      return {210, 297};
    case TPaper::A5:
      return {148, 210};
    case TPaper::A3:
      return {297, 420};
    case TPaper::Letter:
      return {215, 279};
    case TPaper::Legal:
      return {215, 355};
    case TPaper::DL_Envelope:
      return {220, 110};
  }
  // Reached only by a value outside the enumerators, which is treated as A4.
  return {210, 297};
}

double MmToPoints(double mm) { return mm / kMmPerInch * kPointsPerInch; }

TPageSettings::TPageSettings() { Recompute(); }

void TPageSettings::SetPageSize(TPaper paper) {
  pageSize_ = paper;
  Recompute();
}

void TPageSettings::SetOrientation(TPdfOrientation orientation) {
  orientation_ = orientation;
  Recompute();
}

void TPageSettings::Margins(double leftMm, double rightMm, double topMm, double bottomMm) {
  left_ = MmToPoints(leftMm);
  right_ = MmToPoints(rightMm);
  top_ = MmToPoints(topMm);
  bottom_ = MmToPoints(bottomMm);
  Recompute();
}

void TPageSettings::Recompute() {
  const TPaperMm size = PaperSizeMm(pageSize_);
  double width = MmToPoints(size.Width);
  double height = MmToPoints(size.Height);
  // Only the paper turns; the left margin stays on the left of the turned page.
  if (orientation_ == TPdfOrientation::PdfLandscape) std::swap(width, height);

  geometry_.Width = width;
  geometry_.Height = height;
  geometry_.LeftMargin = left_;
  geometry_.RightMargin = right_;
  geometry_.TopMargin = top_;
  geometry_.BottomMargin = bottom_;
  geometry_.TextWidth = width - left_ - right_;
  geometry_.TextHeight = height - top_ - bottom_;
}

}  // namespace kx5::pdf
