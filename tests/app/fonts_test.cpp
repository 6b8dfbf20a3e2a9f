// The checker's two fonts: its own families whatever faces the machine
// prefers, and a start-up that stops with a message when they are missing.
// CTest runs this program also under tests/fonts/prefer-other-faces.conf and
// tests/fonts/no-faces.conf (THC_NO_FONTS set).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "state/run_state.h"
#include "app/start_up.h"
#include "platform/raster.h"

namespace {

bool MachineHasNoFonts() { return std::getenv("THC_NO_FONTS") != nullptr; }

TEST(CheckerFonts, AreTheirOwnFamiliesAtTheirSizes) {
  if (MachineHasNoFonts()) GTEST_SKIP() << "fontconfig set up without fonts";
  platform::DeleteAllFonts();
  std::string error;
  ASSERT_TRUE(LoadCheckerFonts(96, error)) << error;
  const std::string mono = platform::FontFamily(kMapFont);
  const std::string sans = platform::FontFamily(kLabelFont);
  EXPECT_TRUE(mono == "Lucida Console" || mono == "DejaVu Sans Mono") << mono;
  EXPECT_TRUE(sans == "Arial" || sans == "Liberation Sans") << sans;
  // 12 pt and 10 pt at 96 dpi: 16 and 13 pixels, cells a little taller.
  EXPECT_GE(platform::FontCellHeight(kMapFont), 16);
  EXPECT_LE(platform::FontCellHeight(kMapFont), 21);
  EXPECT_GE(platform::FontCellHeight(kLabelFont), 13);
  EXPECT_LE(platform::FontCellHeight(kLabelFont), 17);
  platform::DeleteAllFonts();
}

TEST(CheckerFonts, StartUpStopsWithAMessageWithoutThem) {
  if (!MachineHasNoFonts()) GTEST_SKIP() << "only under tests/fonts/no-faces.conf";
  std::string error;
  EXPECT_FALSE(LoadCheckerFonts(96, error));
  EXPECT_EQ(error,
            "neither Lucida Console nor DejaVu Sans Mono is installed "
            "(Debian package fonts-dejavu-core)");
  EXPECT_EQ(platform::FontCellHeight(kMapFont), 0);
}

}  // namespace
