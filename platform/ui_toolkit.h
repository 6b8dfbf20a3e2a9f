// Inside the UI layer: what ui.cpp, the one core of ui.h, asks of a toolkit,
// and what a toolkit's handlers call back. ui.cpp keeps the numbered windows
// and controls, owner and owned windows, the event queue, the editor's lines
// and every rule of ui.h; a toolkit file (ui_qt.cpp, ui_win32.cpp,
// ui_headless.cpp) only makes, changes and reads its own widgets. Exactly one
// toolkit is linked into a program.
//
// A toolkit's calls get texts as ui.h has them (Windows-1252) and a multi-line
// editor's text with every line break already CR LF. They are called only with
// handles the toolkit made and has not destroyed.
#pragma once

#include <cstddef>
#include <string>

#include "platform/ui.h"

namespace platform {
struct Image;
}

namespace ui::toolkit {

// The toolkit's own object behind a number: a QWidget*, an HWND, a record of
// the headless toolkit.
using Handle = void*;

// Start takes the process's arguments (Qt's application object keeps them);
// the two are called by Init and Shutdown after every window is closed.
bool Start(int& argc, char** argv);
void Stop();
int ScreenDpi();

// `window` is the number the toolkit's handlers report the window under.
// A main window's outer corner is at (x, y), an owned window's client area.
Handle OpenMainWindow(int window, const std::string& title, int x, int y, int clientWidth,
                      int clientHeight);
Handle OpenOwnedWindow(int window, Handle owner, const std::string& title, int x, int y,
                       int clientWidth, int clientHeight);
// The window's controls and the windows it owns are destroyed before it.
void DestroyWindow(Handle window);
Rect ClientRect(Handle window);  // in screen coordinates

// `text` is a field's text or a button's label; an editor or an image view
// starts empty. `control` is the number its handlers report it under.
Handle CreateControl(ControlKind kind, int control, Handle window, const Rect& rect,
                     const std::string& text);
void DestroyControl(Handle control);
void MoveControl(Handle control, const Rect& rect);

// Texts of editors, fields and buttons. An editor's text may come back with
// lone breaks (pasted, or Qt's separators); ui.cpp makes them CR LF.
void SetText(Handle control, ControlKind kind, const std::string& text);
std::string Text(Handle control, ControlKind kind);
bool EditorIsEmpty(Handle editor);
// Adds `text` at the end of an editor's text; a view at the bottom follows it.
void AppendEditorText(Handle editor, const std::string& text);
void SetEnabled(Handle control, bool enabled);
// Paints a copy of `image` from the view's corner; the view takes its size.
void ShowPicture(Handle view, const platform::Image& image);

constexpr int kForever = -1;
// Hands what the window system has pending to the toolkit's handlers, which
// queue ui.h's events through internal::Queue. With a time (milliseconds, or
// kForever) it first waits for the window system's next event, at most that
// long. False when no event could come of a wait: ui.cpp then ends its own.
bool Pump(int milliseconds);

std::string ChooseFolder(const std::string& title, const std::string& startFolder,
                         Handle owner);
bool SetClipboardText(const std::string& text);
std::string ClipboardText();

}  // namespace ui::toolkit

namespace ui::internal {

// What a toolkit's handlers and the headless toolkit's script ask of ui.cpp.
void Queue(const Event& event);
std::size_t QueuedEventCount();
int WindowOwner(int window);
// Closes every window and drops every queued event, as Init does.
void CloseEverything();

}  // namespace ui::internal
