// Where a font family's face comes from: a file that fontconfig names (Linux)
// or the bytes Windows holds for a family (font_source_win32.cpp). Either way
// FreeType renders it (text.cpp), so every build draws with one rasterizer.
#pragma once

#include <string>
#include <vector>

namespace platform::internal {

struct FontSource {
  std::string file;                 // a font file's path, when `bytes` is empty
  std::vector<unsigned char> bytes; // or the font file's bytes
  // The face's index in a font collection; -1 when the bytes are a whole
  // collection and the face is to be found by its family and weight.
  int index = 0;
};

// The face of `family` in upright bold or regular weight. Only a face of that
// very family is taken: font services answer a request for any family with
// the best face the machine has, which may be of another family.
bool FindFontSource(const std::string& family, bool bold, FontSource& out);

}  // namespace platform::internal
