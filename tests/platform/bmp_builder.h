// The raster and codec tests' names for our BMP writer (testfiles/) and its
// little-endian stores.
#pragma once

#include <cstdint>
#include <vector>

#include "testfiles/bytes.h"
#include "testfiles/screenshot_writer.h"

namespace bmp_builder {

using Bmp = fixtures::BmpPlan;
using fixtures::Put16;
using fixtures::Put32;

inline std::vector<std::uint8_t> Build(const Bmp& m) { return fixtures::WriteBmp(m); }

}  // namespace bmp_builder
