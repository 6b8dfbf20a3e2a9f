// What the Win32 backend's own tests look at and do beyond ui.h, in plain
// values so that a test needs no OS header: how a window or control was
// made, what an image view paints, and the user's own actions (a click, the
// close box, typing), each sent as the window system would send it so that
// it arrives through WaitEvent like the real thing.
#pragma once

#include <cstdint>
#include <string>

#include "platform/raster.h"
#include "platform/ui.h"

namespace ui::win32_testing {

struct WindowLook {
  bool visible = false;
  bool titleBar = false;
  bool systemMenu = false;
  bool minimizeBox = false;
  bool maximizeBox = false;
  bool sizingBorder = false;
  bool popup = false;
  int owner = -1;  // the number of the owning window, -1 for none
  Rect outer;      // the whole window, in screen coordinates
};
WindowLook LookOf(int window);

struct EditLook {
  bool multiLine = false;
  bool wraps = false;  // lines break at the right edge
  bool horizontalScrollBar = false;
  bool verticalScrollBar = false;
  std::uint64_t textLimit = 0;  // characters the user may enter
};
EditLook EditLookOf(int control);

// The name of the font a control draws its text with.
std::string ControlFontName(int control);

// The pixel an image view paints at (x, y) of its client area.
platform::Colour PaintedPixel(int control, int x, int y);

// Posts a left click on the control (a button's click, or a press and
// release of the mouse in an image view).
void PostClick(int control);
// Posts the close box's command (SC_CLOSE) to a window.
void PostCloseBox(int window);
// Replaces the selection of an edit control with UTF-16 text, as typing or
// pasting would.
void TypeUtf16(int control, const std::u16string& text);

// Watches, from the loop that is running (the folder chooser runs its own
// until answered), for a window of this process titled `title`
// (Windows-1252) to show, and closes it as its close box would.
void CloseWindowWhenShown(const std::string& title);
// Ends the watch; whether it found its window (within ten seconds).
bool ClosedWindowWasShown();

}  // namespace ui::win32_testing
