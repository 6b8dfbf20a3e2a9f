// A family's face from Windows: the font is asked for by family name, and the
// bytes of the file behind the face Windows chose are taken with GetFontData,
// for FreeType to render as on Linux.
#include <windows.h>

#include <cwchar>

#include "platform/codepage.h"
#include "platform/font_source.h"

namespace platform::internal {

namespace {

// The 'ttcf' tag: GetFontData with it returns a whole font collection.
constexpr DWORD kCollectionTag = 0x66637474;

// Owns a memory device context with one font selected into it.
class FontDc {
 public:
  FontDc(const std::u16string& family, bool bold) {
    LOGFONTW lf{};
    lf.lfHeight = -16;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    if (family.size() >= LF_FACESIZE) return;
    std::wmemcpy(lf.lfFaceName, reinterpret_cast<const wchar_t*>(family.c_str()), family.size());
    dc_ = CreateCompatibleDC(nullptr);
    font_ = CreateFontIndirectW(&lf);
    if (dc_ != nullptr && font_ != nullptr) old_ = SelectObject(dc_, font_);
  }
  ~FontDc() {
    if (old_ != nullptr) SelectObject(dc_, old_);
    if (font_ != nullptr) DeleteObject(font_);
    if (dc_ != nullptr) DeleteDC(dc_);
  }
  FontDc(const FontDc&) = delete;
  FontDc& operator=(const FontDc&) = delete;
  HDC dc() const { return old_ != nullptr ? dc_ : nullptr; }

 private:
  HDC dc_ = nullptr;
  HFONT font_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

bool SameFamilyName(const std::u16string& a, const wchar_t* b) {
  return CompareStringOrdinal(reinterpret_cast<const wchar_t*>(a.c_str()),
                              static_cast<int>(a.size()), b, -1, TRUE) == CSTR_EQUAL;
}

// The bytes of table `table` (0: the whole font file) of the selected font.
bool FontData(HDC dc, DWORD table, std::vector<unsigned char>& out) {
  const DWORD size = GetFontData(dc, table, 0, nullptr, 0);
  if (size == GDI_ERROR || size == 0) return false;
  out.resize(size);
  return GetFontData(dc, table, 0, out.data(), size) == size;
}

}  // namespace

bool FindFontSource(const std::string& family, bool bold, FontSource& out) {
  out = FontSource{};
  const std::u16string wide = NameUtf16(family);
  FontDc font(wide, bold);
  if (font.dc() == nullptr) return false;
  // Windows substitutes another family for one it lacks; only the family
  // asked for is taken, and only in the weight asked for.
  wchar_t chosen[LF_FACESIZE] = {};
  if (GetTextFaceW(font.dc(), LF_FACESIZE, chosen) == 0 || !SameFamilyName(wide, chosen)) {
    return false;
  }
  TEXTMETRICW tm{};
  if (!GetTextMetricsW(font.dc(), &tm) || tm.tmItalic != 0 || (tm.tmWeight >= FW_BOLD) != bold ||
      (tm.tmPitchAndFamily & TMPF_TRUETYPE) == 0) {
    return false;
  }
  // A face of a collection: its file is the whole collection, from which
  // the face is picked by family and weight.
  if (FontData(font.dc(), kCollectionTag, out.bytes)) {
    out.index = -1;
    return true;
  }
  out.index = 0;
  return FontData(font.dc(), 0, out.bytes);
}

}  // namespace platform::internal
