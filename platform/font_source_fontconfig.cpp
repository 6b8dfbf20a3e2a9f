// A family's face through fontconfig: the file and face index of the best
// match, taken only when the match is of the family asked for.
#include <fontconfig/fontconfig.h>

#include "platform/font_source.h"

namespace platform::internal {

namespace {

const FcChar8* FcText(const std::string& s) { return reinterpret_cast<const FcChar8*>(s.c_str()); }

// Whether one of the family names of `match` is `family` (fontconfig
// compares families without regard to case).
bool HasFamily(FcPattern* match, const std::string& family) {
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    if (FcStrCmpIgnoreCase(name, FcText(family)) == 0) return true;
  }
  return false;
}

// The file and face index of `family` in upright bold or regular weight.
// fontconfig answers any request with the best face the machine has, which
// may be of any family; only a face of the family asked for is taken.
bool MatchFamily(const std::string& family, bool bold, std::string& file, int& index) {
  static FcConfig* config = FcInitLoadConfigAndFonts();
  if (config == nullptr) return false;
  FcPattern* pat = FcPatternCreate();
  if (pat == nullptr) return false;
  FcPatternAddString(pat, FC_FAMILY, FcText(family));
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ROMAN);
  FcConfigSubstitute(config, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pat, &result);
  FcPatternDestroy(pat);
  if (match == nullptr) return false;
  int weight = 0;
  int slant = 0;
  FcChar8* path = nullptr;
  const bool found =
      HasFamily(match, family) &&
      FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch &&
      (bold ? weight >= FC_WEIGHT_BOLD : weight < FC_WEIGHT_DEMIBOLD) &&
      FcPatternGetInteger(match, FC_SLANT, 0, &slant) == FcResultMatch &&
      slant == FC_SLANT_ROMAN &&
      FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr;
  if (found) {
    file = reinterpret_cast<const char*>(path);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
  }
  FcPatternDestroy(match);
  return found;
}

}  // namespace

bool FindFontSource(const std::string& family, bool bold, FontSource& out) {
  out = FontSource{};
  return MatchFamily(family, bold, out.file, out.index);
}

}  // namespace platform::internal
