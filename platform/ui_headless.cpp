// The headless toolkit, without a window system: the tests and the batch
// program link it. A widget is a record in memory; the user is a script
// (ui_headless.h) that acts whenever the program waits without a time limit.
#include "platform/ui_headless.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/ui_toolkit.h"

namespace {

// What a window or control shows: a window's title and client area, a
// control's text and place.
struct Widget {
  std::string text;
  ui::Rect rect;
};

struct Scripted {
  std::deque<ui::Event> user;  // what the user does while the program waits
  std::string chooserAnswer;
  std::string chooserTitle;
  std::string chooserStart;
  int chooserCalls = 0;
  std::string clipboard;
  bool clipboardAvailable = true;
  std::function<void()> waitHook;  // runs at every wait without a time limit
};

Scripted& S() {
  static Scripted scripted;
  return scripted;
}

// Every widget that exists, under its handle.
std::map<ui::toolkit::Handle, std::unique_ptr<Widget>>& Widgets() {
  static std::map<ui::toolkit::Handle, std::unique_ptr<Widget>> widgets;
  return widgets;
}

Widget& W(ui::toolkit::Handle handle) { return *static_cast<Widget*>(handle); }

ui::toolkit::Handle NewWidget(const std::string& text, const ui::Rect& rect) {
  auto widget = std::make_unique<Widget>(Widget{text, rect});
  ui::toolkit::Handle handle = widget.get();
  Widgets()[handle] = std::move(widget);
  return handle;
}

}  // namespace

namespace ui::toolkit {

bool Start(int&, char**) {
  S() = Scripted{};
  return true;
}

void Stop() {}

int ScreenDpi() { return 96; }

Handle OpenMainWindow(int, const std::string& title, int x, int y, int clientWidth,
                      int clientHeight) {
  // The client area sits below a title bar; its exact place is the window
  // system's business, the tests only need a stable answer.
  return NewWidget(title, {x, y, clientWidth, clientHeight});
}

Handle OpenOwnedWindow(int, Handle, const std::string& title, int x, int y, int clientWidth,
                       int clientHeight) {
  return NewWidget(title, {x, y, clientWidth, clientHeight});
}

void DestroyWindow(Handle window) { Widgets().erase(window); }

Rect ClientRect(Handle window) { return W(window).rect; }

Handle CreateControl(ControlKind, int, Handle, const Rect& rect, const std::string& text) {
  return NewWidget(text, rect);
}

void DestroyControl(Handle control) { Widgets().erase(control); }

void MoveControl(Handle control, const Rect& rect) { W(control).rect = rect; }

void SetText(Handle control, ControlKind, const std::string& text) { W(control).text = text; }

std::string Text(Handle control, ControlKind) { return W(control).text; }

bool EditorIsEmpty(Handle editor) { return W(editor).text.empty(); }

void AppendEditorText(Handle editor, const std::string& text) { W(editor).text += text; }

void SetEnabled(Handle, bool) {}

void ShowPicture(Handle, const platform::Image&) {}

bool Pump(int milliseconds) {
  // No time passes in a script: only a wait without limit lets the user act.
  if (milliseconds != kForever) return milliseconds == 0;
  if (S().waitHook) S().waitHook();
  if (S().user.empty()) return false;
  internal::Queue(S().user.front());
  S().user.pop_front();
  return true;
}

std::string ChooseFolder(const std::string& title, const std::string& startFolder, Handle) {
  Scripted& s = S();
  s.chooserTitle = title;
  s.chooserStart = startFolder;
  ++s.chooserCalls;
  return s.chooserAnswer;
}

bool SetClipboardText(const std::string& text) {
  if (!S().clipboardAvailable) return false;
  S().clipboard = text;
  return true;
}

std::string ClipboardText() { return S().clipboard; }

}  // namespace ui::toolkit

namespace ui::headless {

void Reset() {
  internal::CloseEverything();
  S() = Scripted{};
}

void QueueEvent(const Event& event) { S().user.push_back(event); }

void QueueActivation(int control) {
  QueueEvent(Event{EventKind::ControlActivated, control, -1});
}

void QueueClose(int window) { QueueEvent(Event{EventKind::WindowClosed, -1, window}); }

void QueuePendingEvent(const Event& event) { internal::Queue(event); }

int QueuedEventCount() { return static_cast<int>(S().user.size() + internal::QueuedEventCount()); }

void SetChooserAnswer(const std::string& path) { S().chooserAnswer = path; }
std::string LastChooserTitle() { return S().chooserTitle; }
std::string LastChooserStart() { return S().chooserStart; }
int ChooserCallCount() { return S().chooserCalls; }

void TypeText(int control, const std::string& text) { ui::SetText(control, text); }

void SetClipboardAvailable(bool available) { S().clipboardAvailable = available; }

void SetWaitHook(std::function<void()> hook) { S().waitHook = std::move(hook); }

int WindowOwner(int window) { return internal::WindowOwner(window); }

}  // namespace ui::headless
