// The toolkit's own object behind a window or control number, for the
// toolkits' own tests (tests/platform/ui_qt_test.cpp, ui_win32_test.cpp),
// which look at and act on the real widgets: a QWidget* under Qt, an HWND
// under Win32; nullptr when the number is not in use.
#pragma once

namespace ui {

void* NativeWindow(int window);
void* NativeControl(int control);

}  // namespace ui
