#pragma once

namespace kx5::pdf {

// Paper sizes; their portrait width x height in millimetres is in PaperSizeMm.
enum class TPaper { A4, A5, A3, Letter, Legal, DL_Envelope };

enum class TPdfOrientation { PdfPortrait, PdfLandscape };

struct TPaperMm {
  double Width;
  double Height;
};

// Portrait size of a paper in millimetres (DL_Envelope is wider than high).
TPaperMm PaperSizeMm(TPaper paper);

// Millimetres to PDF points (1/72 inch).
double MmToPoints(double mm);

// Media box and text area of a page, all in points. The media box is
// (0, 0, Width, Height); the text area starts at the left margin and at the
// top margin, TextWidth wide and TextHeight high.
struct TPdfPageGeometry {
  double Width = 0;
  double Height = 0;
  double LeftMargin = 0;
  double RightMargin = 0;
  double TopMargin = 0;
  double BottomMargin = 0;
  double TextWidth = 0;
  double TextHeight = 0;

  // Height above the bottom edge of the top of the text area.
  double TopY() const { return Height - TopMargin; }
};

// Paper, orientation and margins; the geometry is recomputed whenever one of
// them changes.
class TPageSettings {
 public:
  static constexpr double kDefaultMarginPoints = 10.0;

  TPageSettings();

  TPaper PageSize() const { return pageSize_; }
  void SetPageSize(TPaper paper);

  TPdfOrientation Orientation() const { return orientation_; }
  void SetOrientation(TPdfOrientation orientation);

  // Sets the four margins, given in millimetres.
  void Margins(double leftMm, double rightMm, double topMm, double bottomMm);

  const TPdfPageGeometry& Geometry() const { return geometry_; }

 private:
  void Recompute();

  TPaper pageSize_ = TPaper::A4;
  TPdfOrientation orientation_ = TPdfOrientation::PdfPortrait;
  double left_ = kDefaultMarginPoints;
  double right_ = kDefaultMarginPoints;
  double top_ = kDefaultMarginPoints;
  double bottom_ = kDefaultMarginPoints;
  TPdfPageGeometry geometry_;
};

}  // namespace kx5::pdf
