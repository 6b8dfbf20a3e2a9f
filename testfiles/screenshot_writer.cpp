/*
 * Builds test pictures from a per-pixel colour function and encodes them as BMP bytes. MakePicture
 * fills an Image's packed RGB buffer row by row, and SolidPicture passes it a constant function.
 * EncodeBmp24 and EncodeBmp8 turn an Image into a BmpPlan whose pixels run top row first, then
 * hand it to WriteBmp, which writes the header, the palette and the padded rows. EncodeBmp8 first
 * chooses between an exact palette and the fixed 3-3-2 palette.
 */
#include "testfiles/screenshot_writer.h"

#include <cstddef>
#include <unordered_map>

#include "testfiles/bytes.h"

namespace fixtures {

namespace {

// Pixel i counts row-major (i = y * width + x) and starts at byte 3 * i of the packed RGB buffer.
platform::Colour ColourAt(const platform::Image& picture, std::size_t i) {
  const std::uint8_t* p = picture.rgb.data() + 3 * i;
  return platform::Rgb(p[0], p[1], p[2]);
}

}  // namespace

platform::Image MakePicture(int width, int height, const PixelColour& colour) {
  platform::Image picture;
  picture.width = width;
  picture.height = height;
  picture.rgb.resize(static_cast<std::size_t>(width) * height * 3);
  std::size_t i = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const platform::Colour c = colour(x, y);
      picture.rgb[i++] = static_cast<std::uint8_t>(platform::RedOf(c));
      picture.rgb[i++] = static_cast<std::uint8_t>(platform::GreenOf(c));
      picture.rgb[i++] = static_cast<std::uint8_t>(platform::BlueOf(c));
    }
  }
  return picture;
}

platform::Image SolidPicture(int width, int height, platform::Colour colour) {
  return MakePicture(width, height, [colour](int, int) { return colour; });
}

std::vector<std::uint8_t> WriteBmp(const BmpPlan& m) {
  // A 12-byte core header takes 3-byte palette entries and any other header takes 4. The fourth
  // byte is never written, so it stays zero.
  const std::size_t entry = m.infoSize == 12 ? 3 : 4;
  const std::size_t maskBytes = m.compression == 3 && m.infoSize == 40 ? 12 : 0;
  // The 14-byte file header comes first, then the info header, then any masks. For example, a
  // 40-byte header with 256 palette entries puts the palette at 54 and the pixels at 54 + 1024 =
  // 1078.
  const std::size_t paletteAt = 14 + static_cast<std::size_t>(m.infoSize) + maskBytes;
  const std::size_t pixelAt = paletteAt + m.palette.size() * entry;
  // Each row's bits are rounded up to whole 32-bit words. At 24 bpp a width of 5 gives 120 bits,
  // which becomes 4 words or 16 bytes: 15 used and 1 of padding.
  const std::size_t stride = (static_cast<std::size_t>(m.width) * m.bpp + 31) / 32 * 4;
  // The buffer is zero-filled, so padding and header fields that are never set stay zero. The
  // packing below relies on this because it ORs bits in.
  std::vector<std::uint8_t> b(pixelAt + stride * m.height, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, m.fileSizeField ? m.fileSizeField : static_cast<std::uint32_t>(b.size()));
  Put32(b, 10, static_cast<std::uint32_t>(pixelAt));
  Put32(b, 14, static_cast<std::uint32_t>(m.infoSize));
  if (m.infoSize == 12) {
    Put16(b, 18, static_cast<std::uint16_t>(m.width));
    Put16(b, 20, static_cast<std::uint16_t>(m.height));
    Put16(b, 22, 1);
    Put16(b, 24, static_cast<std::uint16_t>(m.bpp));
  } else {
    Put32(b, 18, static_cast<std::uint32_t>(m.width));
    Put32(b, 22, static_cast<std::uint32_t>(m.topDown ? -m.height : m.height));
    Put16(b, 26, 1);
    Put16(b, 28, static_cast<std::uint16_t>(m.bpp));
    Put32(b, 30, m.compression);
    Put32(b, 34, m.imageSizeField ? m.imageSizeField
                                  : static_cast<std::uint32_t>(stride * m.height));
    Put32(b, 46, m.coloursUsed ? m.coloursUsed : static_cast<std::uint32_t>(m.palette.size()));
    for (std::size_t i = 0; i < m.masks.size(); ++i) Put32(b, 54 + 4 * i, m.masks[i]);
  }
  for (std::size_t i = 0; i < m.palette.size(); ++i) {
    b[paletteAt + i * entry] = static_cast<std::uint8_t>(platform::BlueOf(m.palette[i]));
    b[paletteAt + i * entry + 1] = static_cast<std::uint8_t>(platform::GreenOf(m.palette[i]));
    b[paletteAt + i * entry + 2] = static_cast<std::uint8_t>(platform::RedOf(m.palette[i]));
  }
  for (int y = 0; y < m.height; ++y) {
    // Bottom-up files store picture row y at height - 1 - y. With a height of 3, row 0 goes to
    // file row 2.
    const int fileRow = m.topDown ? y : m.height - 1 - y;
    std::uint8_t* row = b.data() + pixelAt + stride * fileRow;
    for (int x = 0; x < m.width; ++x) {
      const std::uint32_t p = m.pixels[static_cast<std::size_t>(y) * m.width + x];
      switch (m.bpp) {
        case 1:
        case 4:
        case 8: {
          // Packed pixels fill each byte from its high bits. At 4 bpp, x = 2 gives bit 8, so byte
          // 1 with a shift of 8 - 4 - 0 = 4 (the high nibble). x = 3 gives bit 12, so byte 1 with
          // a shift of 0.
          const int bit = x * m.bpp;
          row[bit / 8] |= static_cast<std::uint8_t>(p << (8 - m.bpp - bit % 8));
          break;
        }
        case 24:
          row[x * 3] = static_cast<std::uint8_t>(platform::BlueOf(p));
          row[x * 3 + 1] = static_cast<std::uint8_t>(platform::GreenOf(p));
          row[x * 3 + 2] = static_cast<std::uint8_t>(platform::RedOf(p));
          break;
        // Any other depth writes the raw word low byte first.
        default:
          row[x * 4] = static_cast<std::uint8_t>(p);
          row[x * 4 + 1] = static_cast<std::uint8_t>(p >> 8);
          row[x * 4 + 2] = static_cast<std::uint8_t>(p >> 16);
          row[x * 4 + 3] = static_cast<std::uint8_t>(p >> 24);
          break;
      }
    }
  }
  return b;
}

std::vector<std::uint8_t> EncodeBmp24(const platform::Image& picture, bool topDown) {
  BmpPlan plan;
  plan.width = picture.width;
  plan.height = picture.height;
  plan.topDown = topDown;
  const std::size_t n = static_cast<std::size_t>(picture.width) * picture.height;
  for (std::size_t i = 0; i < n; ++i) plan.pixels.push_back(ColourAt(picture, i));
  return WriteBmp(plan);
}

std::vector<std::uint8_t> EncodeBmp8(const platform::Image& picture, bool topDown) {
  BmpPlan plan;
  plan.width = picture.width;
  plan.height = picture.height;
  plan.bpp = 8;
  plan.topDown = topDown;
  const std::size_t n = static_cast<std::size_t>(picture.width) * picture.height;
  // The picture's own colours while they fit, else the 3-3-2 palette.
  std::unordered_map<platform::Colour, std::uint32_t> indexOf;
  // Distinct colours are collected in order of first appearance. The loop keeps going while there
  // are at most 256, so a 257th colour still gets added and then stops it. That overflow is how
  // "more than 256" is detected.
  for (std::size_t i = 0; i < n && plan.palette.size() <= 256; ++i) {
    const platform::Colour c = ColourAt(picture, i);
    if (indexOf.emplace(c, static_cast<std::uint32_t>(plan.palette.size())).second) {
      plan.palette.push_back(c);
    }
  }
  const bool exact = plan.palette.size() <= 256;
  if (!exact) {
    plan.palette.clear();
    // Index bits are rrrgggbb. Entry 182 (10110110) gets red 5*255/7 = 182, green 5*255/7 = 182
    // and blue 2*255/3 = 170.
    for (int i = 0; i < 256; ++i) {
      plan.palette.push_back(
          platform::Rgb((i >> 5) * 255 / 7, ((i >> 2) & 7) * 255 / 7, (i & 3) * 255 / 3));
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    const platform::Colour c = ColourAt(picture, i);
    // When the palette is exact, every colour was entered into the map, so at() finds it.
    // Otherwise the index keeps the top 3 bits of red and green and the top 2 of blue. For
    // example, (200, 100, 50) becomes 192 | 12 | 0 = 204.
    plan.pixels.push_back(exact ? indexOf.at(c)
                                : static_cast<std::uint32_t>((platform::RedOf(c) >> 5) << 5 |
                                                             (platform::GreenOf(c) >> 5) << 2 |
                                                             platform::BlueOf(c) >> 6));
  }
  return WriteBmp(plan);
}

}  // namespace fixtures
