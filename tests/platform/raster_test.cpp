// Numbered images and the drawing primitives: registry rules, box extents,
// line end points, flood fill bounds and clipping at every edge.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <utility>
#include <vector>

#include "platform/raster.h"
#include "platform/ui_headless.h"
#include "tests/platform/bmp_builder.h"

namespace {

using platform::Colour;
using platform::Rgb;
using Pixels = std::set<std::pair<int, int>>;

constexpr Colour kRed = Rgb(255, 0, 0);
constexpr Colour kWhite = Rgb(255, 255, 255);
constexpr Colour kBlue = Rgb(0, 0, 255);

class RasterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::headless::Reset();
    platform::DeleteAllImages();
  }
  void TearDown() override { platform::DeleteAllImages(); }
};

// Every pixel of image n that has colour c.
Pixels PixelsOf(int n, Colour c) {
  Pixels out;
  for (int y = 0; y < platform::ImageHeight(n); ++y) {
    for (int x = 0; x < platform::ImageWidth(n); ++x) {
      if (platform::ImagePixel(n, x, y) == c) out.insert({x, y});
    }
  }
  return out;
}

Pixels Rect(int x0, int y0, int x1, int y1) {  // inclusive corners
  Pixels out;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) out.insert({x, y});
  }
  return out;
}

TEST_F(RasterTest, CreateMakesBlackImageAndFailureLeavesNone) {
  ASSERT_TRUE(platform::CreateImage(3, 7, 4));
  EXPECT_TRUE(platform::ImageExists(3));
  EXPECT_EQ(platform::ImageWidth(3), 7);
  EXPECT_EQ(platform::ImageHeight(3), 4);
  EXPECT_EQ(PixelsOf(3, 0).size(), 28u);
  ASSERT_NE(platform::FindImage(3), nullptr);
  EXPECT_EQ(platform::FindImage(3)->rgb.size(), 7u * 4 * 3);

  // A failed create under a used number still discards the old image.
  for (auto [w, h] : {std::pair{0, 4}, {4, 0}, {-1, 4}, {platform::kMaxImageSide + 1, 1}}) {
    ASSERT_TRUE(platform::CreateImage(3, 7, 4));
    EXPECT_FALSE(platform::CreateImage(3, w, h)) << w << " x " << h;
    EXPECT_FALSE(platform::ImageExists(3));
    EXPECT_EQ(platform::FindImage(3), nullptr);
    EXPECT_EQ(platform::ImageWidth(3), 0);
  }
}

TEST_F(RasterTest, PixelQueriesOutsideOrAbsentGiveZero) {
  ASSERT_TRUE(platform::CreateImage(1, 3, 2));
  platform::BeginDrawing(1);
  platform::DrawBox(0, 0, 3, 2, kWhite);
  platform::EndDrawing();
  EXPECT_EQ(platform::ImagePixel(1, 2, 1), kWhite);
  for (auto [x, y] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 2}, {INT_MIN, INT_MAX}}) {
    EXPECT_EQ(platform::ImagePixel(1, x, y), 0u) << x << "," << y;
  }
  EXPECT_EQ(platform::ImagePixel(2, 0, 0), 0u);
  platform::DeleteImage(1);
  EXPECT_FALSE(platform::ImageExists(1));
}

TEST_F(RasterTest, DrawingNeedsABegunExistingImage) {
  ASSERT_TRUE(platform::CreateImage(1, 4, 4));
  platform::DrawBox(0, 0, 4, 4, kWhite);  // not begun
  platform::Plot(1, 1, kWhite);
  platform::BeginDrawing(2);              // does not exist
  platform::DrawBox(0, 0, 4, 4, kWhite);
  platform::DrawLine(0, 0, 3, 3, kWhite);
  platform::FloodFill(0, 0, kRed, kWhite);
  platform::EndDrawing();
  platform::BeginDrawing(1);
  platform::EndDrawing();
  platform::Plot(2, 2, kWhite);           // after the end
  EXPECT_EQ(PixelsOf(1, 0).size(), 16u);
}

struct BoxCase {
  int x, y, w, h;
  Pixels expected;
};

TEST_F(RasterTest, BoxCoversItsExtentInEveryDirectionAndClips) {
  const BoxCase cases[] = {
      {2, 1, 3, 2, Rect(2, 1, 4, 2)},
      {5, 4, -3, -2, Rect(2, 2, 4, 3)},      // extends left and up from (x, y)
      {5, 1, -2, 3, Rect(3, 1, 4, 3)},
      {1, 5, 2, -1, Rect(1, 4, 2, 4)},
      {3, 3, 0, 5, {}},
      {3, 3, 5, 0, {}},
      {-2, -3, 4, 5, Rect(0, 0, 1, 1)},      // top-left corner
      {18, 10, 10, 10, Rect(18, 10, 19, 11)},  // bottom-right corner
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, {}},  // ends at (-2, -2)
      {INT_MAX, INT_MAX, INT_MIN, INT_MIN, Rect(0, 0, 19, 11)},
      {-5, 2, INT_MAX, 1, Rect(0, 2, 19, 2)},
      {INT_MAX, 0, 1, 12, {}},
      {20, 12, -1, -1, Rect(19, 11, 19, 11)},
      {0, 0, 20, 12, Rect(0, 0, 19, 11)},
  };
  for (const BoxCase& c : cases) {
    ASSERT_TRUE(platform::CreateImage(1, 20, 12));
    platform::BeginDrawing(1);
    platform::DrawBox(c.x, c.y, c.w, c.h, kWhite);
    platform::EndDrawing();
    EXPECT_EQ(PixelsOf(1, kWhite), c.expected) << c.x << "," << c.y << " " << c.w << "x" << c.h;
  }
}

TEST_F(RasterTest, BoxOfNegativeWidthCoversTheColumnsBeforeX) {
  ASSERT_TRUE(platform::CreateImage(1, 200, 3));
  platform::BeginDrawing(1);
  platform::DrawBox(150, 0, -70, 1, kWhite);
  platform::EndDrawing();
  EXPECT_EQ(PixelsOf(1, kWhite), Rect(80, 0, 149, 0));
}

struct LineCase {
  int x1, y1, x2, y2;
  Pixels expected;
};

TEST_F(RasterTest, LineDrawsBothEndPoints) {
  const LineCase cases[] = {
      {1, 1, 1, 1, {{1, 1}}},
      {1, 2, 5, 2, Rect(1, 2, 5, 2)},
      {5, 2, 1, 2, Rect(1, 2, 5, 2)},
      {3, 6, 3, 1, Rect(3, 1, 3, 6)},
      {0, 0, 4, 4, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
      {4, 0, 0, 4, {{4, 0}, {3, 1}, {2, 2}, {1, 3}, {0, 4}}},
      // Slope 1/3: each pixel's row is the true row rounded.
      {0, 0, 6, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}}},
      {0, 6, 2, 0, {{0, 6}, {0, 5}, {1, 4}, {1, 3}, {1, 2}, {2, 1}, {2, 0}}},
  };
  for (const LineCase& c : cases) {
    ASSERT_TRUE(platform::CreateImage(1, 8, 8));
    platform::BeginDrawing(1);
    platform::DrawLine(c.x1, c.y1, c.x2, c.y2, kWhite);
    platform::EndDrawing();
    EXPECT_EQ(PixelsOf(1, kWhite), c.expected)
        << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
  }
}

TEST_F(RasterTest, LineDefaultsToBlackAndClipsHugeCoordinates) {
  ASSERT_TRUE(platform::CreateImage(1, 8, 6));
  platform::BeginDrawing(1);
  platform::DrawBox(0, 0, 8, 6, kWhite);
  platform::DrawLine(0, 0, 3, 0);
  platform::EndDrawing();
  EXPECT_EQ(PixelsOf(1, 0), Rect(0, 0, 3, 0));

  const LineCase cases[] = {
      {INT_MIN, 2, INT_MAX, 2, Rect(0, 2, 7, 2)},
      {4, INT_MAX, 4, INT_MIN, Rect(4, 0, 4, 5)},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX,
       {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}},
      {INT_MAX, INT_MIN, INT_MAX, INT_MAX, {}},
      {-3, 9, -1, -20, {}},
      {-2, 1, 10, 1, Rect(0, 1, 7, 1)},
      // Sloped lines that enter from outside: the row of each column is the
      // true row rounded, counted from the far start.
      {-7, 0, 13, 5, {{0, 2}, {1, 2}, {2, 2}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 4}}},
      {-1, 0, 3, 2, {{0, 1}, {1, 1}, {2, 2}, {3, 2}}},  // a half at x = 0 rounds away from the start
      {INT_MIN, 0, INT_MAX, 5, Rect(0, 3, 7, 3)},  // 2.5 and a hair at x = 0
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX - 6, {{3, 0}, {4, 1}, {5, 2}, {6, 3}, {7, 4}}},
      {INT_MAX - 6, INT_MAX, INT_MIN, INT_MIN, {{0, 3}, {1, 4}, {2, 5}}},  // the mirror
  };
  for (const LineCase& c : cases) {
    ASSERT_TRUE(platform::CreateImage(1, 8, 6));
    platform::BeginDrawing(1);
    platform::DrawLine(c.x1, c.y1, c.x2, c.y2, kWhite);
    platform::EndDrawing();
    EXPECT_EQ(PixelsOf(1, kWhite), c.expected)
        << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
  }
}

TEST_F(RasterTest, RelativeLineIsBlackAndLeavesOutItsEndPoint) {
  const LineCase cases[] = {  // x, y, dx, dy
      {2, 1, 0, 5, Rect(2, 1, 2, 5)},
      {6, 3, -4, 0, Rect(3, 3, 6, 3)},
      {1, 1, 3, 3, {{1, 1}, {2, 2}, {3, 3}}},
      {4, 4, 0, 0, {}},
      {2, 2, 0, 1, {{2, 2}}},
      {5, 0, INT_MAX, 0, Rect(5, 0, 7, 0)},
      {INT_MAX, 1, INT_MIN, 0, Rect(0, 1, 7, 1)},  // the end lies at -1
      {INT_MAX, 1, INT_MIN, 3, Rect(0, 4, 7, 4)},  // 3 rows down over 2^31 columns
  };
  for (const LineCase& c : cases) {
    ASSERT_TRUE(platform::CreateImage(1, 8, 8));
    platform::BeginDrawing(1);
    platform::DrawBox(0, 0, 8, 8, kWhite);
    platform::DrawRelativeLine(c.x1, c.y1, c.x2, c.y2);
    platform::EndDrawing();
    EXPECT_EQ(PixelsOf(1, 0), c.expected) << c.x1 << "," << c.y1 << " by " << c.x2 << "," << c.y2;
  }
}

TEST_F(RasterTest, PlotClips) {
  ASSERT_TRUE(platform::CreateImage(1, 3, 3));
  platform::BeginDrawing(1);
  for (auto [x, y] : {std::pair{-1, 1}, {3, 1}, {1, -1}, {1, 3}, {INT_MIN, INT_MAX}, {2, 0}}) {
    platform::Plot(x, y, kWhite);
  }
  platform::EndDrawing();
  EXPECT_EQ(PixelsOf(1, kWhite), (Pixels{{2, 0}}));
}

// An 8 × 8 white picture cut by an 8-connected blue anti-diagonal from
// (0, 7) to (7, 0), with a red pixel in the upper-left triangle.
void DrawDiagonalFixture() {
  ASSERT_TRUE(platform::CreateImage(1, 8, 8));
  platform::BeginDrawing(1);
  platform::DrawBox(0, 0, 8, 8, kWhite);
  platform::DrawLine(0, 7, 7, 0, kBlue);
  platform::Plot(2, 1, kRed);
  platform::EndDrawing();
}

TEST_F(RasterTest, FloodFillDoesNotLeakThroughADiagonalOutline) {
  DrawDiagonalFixture();
  platform::BeginDrawing(1);
  platform::FloodFill(0, 0, kBlue, Rgb(0, 255, 0));
  platform::EndDrawing();
  Pixels above;
  Pixels below;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (x + y < 7) above.insert({x, y});
      if (x + y > 7) below.insert({x, y});
    }
  }
  // The red pixel is not the outline colour, so it is filled as well.
  EXPECT_EQ(PixelsOf(1, Rgb(0, 255, 0)), above);
  EXPECT_EQ(PixelsOf(1, kWhite), below);
  EXPECT_EQ(PixelsOf(1, kBlue).size(), 8u);
}

// The fill against a plain breadth-first walk over 4 neighbours, on random
// pictures where about 45 % of the pixels are outline (a maze of pockets,
// overhangs and dead ends) and the rest one of three colours, one of them
// the fill colour itself.
TEST_F(RasterTest, FloodFillPaintsExactlyTheFourConnectedRegion) {
  constexpr Colour kOutline = Rgb(0, 0, 255);
  constexpr Colour kFill = Rgb(0, 200, 0);
  const Colour others[] = {Rgb(255, 255, 255), kFill, Rgb(9, 9, 9)};
  struct Case {
    int w, h;
    unsigned seed;
  };
  const Case cases[] = {{17, 13, 1}, {40, 3, 2}, {1, 30, 3}, {64, 64, 4}, {33, 47, 5}};
  for (const Case& c : cases) {
    unsigned rng = c.seed;
    auto next = [&rng] { return (rng = rng * 1103515245u + 12345u) >> 16; };
    std::vector<Colour> before(static_cast<std::size_t>(c.w) * c.h);
    for (Colour& colour : before) colour = next() % 100 < 45 ? kOutline : others[next() % 3];
    for (int trial = 0; trial < 6; ++trial) {
      const int sx = static_cast<int>(next() % static_cast<unsigned>(c.w));
      const int sy = static_cast<int>(next() % static_cast<unsigned>(c.h));
      ASSERT_TRUE(platform::CreateImage(2, c.w, c.h));
      platform::BeginDrawing(2);
      for (int y = 0; y < c.h; ++y) {
        for (int x = 0; x < c.w; ++x) platform::Plot(x, y, before[static_cast<std::size_t>(y) * c.w + x]);
      }
      platform::FloodFill(sx, sy, kOutline, kFill);
      platform::EndDrawing();

      std::vector<Colour> expected = before;
      std::vector<bool> reached(expected.size(), false);
      std::vector<std::pair<int, int>> queue;
      if (before[static_cast<std::size_t>(sy) * c.w + sx] != kOutline) {
        queue.emplace_back(sx, sy);
        reached[static_cast<std::size_t>(sy) * c.w + sx] = true;
      }
      for (std::size_t k = 0; k < queue.size(); ++k) {
        const auto [x, y] = queue[k];
        expected[static_cast<std::size_t>(y) * c.w + x] = kFill;
        const std::pair<int, int> next4[] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& [nx, ny] : next4) {
          if (nx < 0 || ny < 0 || nx >= c.w || ny >= c.h) continue;
          const std::size_t i = static_cast<std::size_t>(ny) * c.w + nx;
          if (reached[i] || before[i] == kOutline) continue;
          reached[i] = true;
          queue.emplace_back(nx, ny);
        }
      }
      int wrong = 0;
      for (int y = 0; y < c.h; ++y) {
        for (int x = 0; x < c.w; ++x) {
          if (platform::ImagePixel(2, x, y) != expected[static_cast<std::size_t>(y) * c.w + x]) ++wrong;
        }
      }
      EXPECT_EQ(wrong, 0) << c.w << "x" << c.h << " from (" << sx << ", " << sy << ")";
    }
  }
}

TEST_F(RasterTest, FloodFillStartingOnTheOutlineOrOutsideFillsNothing) {
  DrawDiagonalFixture();
  platform::BeginDrawing(1);
  platform::FloodFill(3, 4, kBlue, kRed);  // on the diagonal
  platform::FloodFill(-1, 0, kBlue, kRed);
  platform::FloodFill(0, INT_MAX, kBlue, kRed);
  platform::EndDrawing();
  EXPECT_EQ(PixelsOf(1, kRed), (Pixels{{2, 1}}));
}

TEST_F(RasterTest, FloodFillEndsWhenFillEqualsTheRegionOrOutlineColour) {
  DrawDiagonalFixture();
  platform::BeginDrawing(1);
  platform::FloodFill(7, 7, kBlue, kWhite);  // white over white
  platform::FloodFill(7, 7, kBlue, kBlue);   // becomes outline itself
  platform::EndDrawing();
  EXPECT_EQ(PixelsOf(1, kBlue).size(), 8u + 28u);

  // A fresh black image with no outline anywhere fills whole (the chart's first step).
  ASSERT_TRUE(platform::CreateImage(2, 5, 3));
  platform::BeginDrawing(2);
  platform::FloodFill(0, 0, Rgb(1, 2, 3), kWhite);
  platform::EndDrawing();
  EXPECT_EQ(PixelsOf(2, kWhite).size(), 15u);
}

TEST_F(RasterTest, CreateFromBmpUsesOnlyTheFieldsThatDescribeThePixels) {
  // The track map's layout: 8-bit, 256-entry palette, bogus size fields,
  // held in a larger buffer than the bitmap needs.
  bmp_builder::Bmp m;
  m.width = 512;
  m.height = 560;
  m.bpp = 8;
  m.fileSizeField = 1334;
  m.imageSizeField = 256;
  for (int i = 0; i < 256; ++i) m.palette.push_back(Rgb(i, 255 - i, i / 2));
  m.pixels.assign(512 * 560, 240);
  m.pixels[0] = 7;                  // (0, 0)
  m.pixels[559 * 512 + 511] = 3;    // (511, 559)
  m.pixels[511 * 512 + 10] = 200;   // (10, 511)
  std::vector<std::uint8_t> bytes = bmp_builder::Build(m);
  ASSERT_EQ(bytes.size(), 1078u + 286720u);
  bytes.resize(900000, 0);

  ASSERT_TRUE(platform::CreateImageFromBmp(1, bytes.data(), bytes.size()));
  EXPECT_EQ(platform::ImageWidth(1), 512);
  EXPECT_EQ(platform::ImageHeight(1), 560);
  EXPECT_EQ(platform::ImagePixel(1, 0, 0), Rgb(7, 248, 3));
  EXPECT_EQ(platform::ImagePixel(1, 511, 559), Rgb(3, 252, 1));
  EXPECT_EQ(platform::ImagePixel(1, 10, 511), Rgb(200, 55, 100));
  EXPECT_EQ(platform::ImagePixel(1, 1, 0), Rgb(240, 15, 120));
  // Pixel (x, y) is the byte at 1078 + (559 − y) × 512 + x.
  EXPECT_EQ(bytes[1078 + (559 - 511) * 512 + 10], 200);
}

TEST_F(RasterTest, CreateFromBmpReads24BitAndFailureDiscardsTheOldImage) {
  bmp_builder::Bmp m;
  m.width = 3;
  m.height = 2;
  m.bpp = 24;
  m.pixels = {kRed, kWhite, Rgb(1, 2, 3), kBlue, 0, Rgb(9, 8, 7)};
  const std::vector<std::uint8_t> bytes = bmp_builder::Build(m);
  ASSERT_TRUE(platform::CreateImageFromBmp(5, bytes.data(), bytes.size()));
  EXPECT_EQ(platform::ImagePixel(5, 0, 0), kRed);
  EXPECT_EQ(platform::ImagePixel(5, 2, 0), Rgb(1, 2, 3));
  EXPECT_EQ(platform::ImagePixel(5, 0, 1), kBlue);
  EXPECT_EQ(platform::ImagePixel(5, 2, 1), Rgb(9, 8, 7));

  EXPECT_FALSE(platform::CreateImageFromBmp(5, bytes.data(), bytes.size() - 4));
  EXPECT_FALSE(platform::ImageExists(5));
  EXPECT_FALSE(platform::CreateImageFromBmp(5, nullptr, 0));
}

TEST_F(RasterTest, ResizeScalesByAreaAndKeepsTheSameSize) {
  ASSERT_TRUE(platform::CreateImage(1, 4, 2));
  platform::BeginDrawing(1);
  platform::DrawBox(0, 0, 1, 2, kWhite);      // column 0 white
  platform::DrawBox(1, 0, 1, 1, Rgb(100, 0, 0));
  platform::EndDrawing();
  const std::vector<std::uint8_t> before = platform::FindImage(1)->rgb;
  platform::ResizeImage(1, 4, 2);
  EXPECT_EQ(platform::FindImage(1)->rgb, before);

  platform::ResizeImage(1, 2, 1);
  ASSERT_EQ(platform::ImageWidth(1), 2);
  ASSERT_EQ(platform::ImageHeight(1), 1);
  // Left output pixel averages columns 0 and 1 of both rows: (255+255+100+0)/4.
  EXPECT_EQ(platform::ImagePixel(1, 0, 0), Rgb(153, 128, 128));
  EXPECT_EQ(platform::ImagePixel(1, 1, 0), 0u);

  platform::ResizeImage(1, 0, 5);  // refused; the image stays
  EXPECT_EQ(platform::ImageWidth(1), 2);
}

TEST_F(RasterTest, AreaAverageCoversFractionalSourcePixels) {
  platform::Image in;
  in.width = 3;
  in.height = 1;
  in.rgb = {0, 0, 0, 90, 90, 90, 240, 240, 240};
  // 3 → 2: each output pixel covers 1.5 source pixels.
  const platform::Image down = platform::ResizeAreaAverage(in, 2, 1);
  ASSERT_EQ(down.rgb.size(), 6u);
  EXPECT_EQ(down.rgb[0], 30);   // (0 + 0.5 × 90) / 1.5
  EXPECT_EQ(down.rgb[3], 190);  // (0.5 × 90 + 240) / 1.5
  // 3 → 6: each source pixel doubles; 3 → 4 mixes at the borders.
  const platform::Image up = platform::ResizeAreaAverage(in, 6, 2);
  ASSERT_EQ(up.rgb.size(), 36u);
  EXPECT_EQ(up.rgb[2 * 3], 90);
  EXPECT_EQ(up.rgb[3 * 3], 90);
  EXPECT_EQ(up.rgb[(6 + 5) * 3], 240);
  const platform::Image four = platform::ResizeAreaAverage(in, 4, 1);
  ASSERT_EQ(four.rgb.size(), 12u);
  EXPECT_EQ(four.rgb[1 * 3], 60);   // [0.75, 1.5): (0.25 × 0 + 0.5 × 90) / 0.75
  EXPECT_EQ(four.rgb[2 * 3], 140);  // [1.5, 2.25): (0.5 × 90 + 0.25 × 240) / 0.75
}

// The area average against its definition, computed the slow way: output
// pixel (x, y) covers [x × sw / w, (x + 1) × sw / w) by the same in rows; its
// value is the overlap-weighted mean of the source pixels, rounded to
// nearest (halves up).
std::uint8_t SlowAreaAverage(const platform::Image& in, int w, int h, int x, int y, int ch) {
  const std::int64_t sw = in.width, sh = in.height;
  std::int64_t sum = 0;
  // In units of 1/w (columns) and 1/h (rows) of a source pixel.
  for (std::int64_t sy = y * sh / h; sy < sh && sy * h < (y + 1) * sh; ++sy) {
    const std::int64_t oy = std::min((y + 1) * sh, (sy + 1) * h) - std::max(y * sh, sy * h);
    if (oy <= 0) continue;
    for (std::int64_t sx = x * sw / w; sx < sw && sx * w < (x + 1) * sw; ++sx) {
      const std::int64_t ox = std::min((x + 1) * sw, (sx + 1) * w) - std::max(x * sw, sx * w);
      if (ox <= 0) continue;
      sum += ox * oy * in.rgb[static_cast<std::size_t>((sy * sw + sx) * 3 + ch)];
    }
  }
  const std::int64_t area = sw * sh;
  return static_cast<std::uint8_t>((sum + area / 2) / area);
}

platform::Image MakeNoise(int w, int h, unsigned seed) {
  platform::Image im;
  im.width = w;
  im.height = h;
  im.rgb.resize(static_cast<std::size_t>(w) * h * 3);
  for (std::uint8_t& v : im.rgb) {
    seed = seed * 1103515245u + 12345u;
    v = static_cast<std::uint8_t>(seed >> 23);
  }
  return im;
}

TEST_F(RasterTest, AreaAverageMatchesItsDefinition) {
  struct Case {
    int sw, sh, w, h;
  };
  const Case cases[] = {
      {720, 405, 48, 36},  // the screenshot's 3/8 reduction, ratios 15 and 11.25
      {9, 6, 6, 4},        // small ratios
      {17, 19, 5, 7},      // no common factor
      {5, 3, 17, 11},      // up-scaled
      {1, 1, 3, 2},
      {7, 1, 1, 1},
      {1, 9, 1, 4},
      {255, 255, 254, 254},  // area 255 × 255
      // Areas of 2^23 and one source pixel more: sums of many pixels
      // round exactly.
      {4096, 2048, 1, 1},
      {4097, 2048, 1, 1},
  };
  for (const Case& c : cases) {
    const platform::Image in = MakeNoise(c.sw, c.sh, static_cast<unsigned>(c.sw * 31 + c.h));
    const platform::Image out = platform::ResizeAreaAverage(in, c.w, c.h);
    ASSERT_EQ(out.width, c.w);
    ASSERT_EQ(out.height, c.h);
    int wrong = 0;
    for (int y = 0; y < c.h; ++y) {
      for (int x = 0; x < c.w; ++x) {
        for (int ch = 0; ch < 3; ++ch) {
          const std::uint8_t got = out.rgb[static_cast<std::size_t>((y * c.w + x) * 3 + ch)];
          if (got != SlowAreaAverage(in, c.w, c.h, x, y, ch)) ++wrong;
        }
      }
    }
    EXPECT_EQ(wrong, 0) << c.sw << "x" << c.sh << " to " << c.w << "x" << c.h;
  }
}

// 4,099 × 4,099 source pixels to one fewer each way has no common factor:
// the sums need 64 bits. A white picture must stay white and a black one
// black; a sum that overflowed 32 bits would not.
TEST_F(RasterTest, AreaAverageOfAHugePictureDoesNotOverflow) {
  platform::Image in;
  in.width = 4099;
  in.height = 4099;
  in.rgb.assign(static_cast<std::size_t>(in.width) * in.height * 3, 255);
  for (std::size_t i = 0; i < in.rgb.size(); i += 7) in.rgb[i] = 0;  // some texture
  const platform::Image out = platform::ResizeAreaAverage(in, 3, 2);
  ASSERT_EQ(out.rgb.size(), 18u);
  for (int ch = 0; ch < 3; ++ch) {
    EXPECT_EQ(out.rgb[static_cast<std::size_t>(ch)], SlowAreaAverage(in, 3, 2, 0, 0, ch)) << ch;
  }
}

}  // namespace
