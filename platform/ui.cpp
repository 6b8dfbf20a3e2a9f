// The one core of ui.h: the numbered windows and controls, the windows an
// owner takes along, the event queue behind WaitEvent and the editor's lines.
// What is on the screen comes from the toolkit linked beside it
// (ui_toolkit.h).
#include "platform/ui.h"

#include <chrono>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/raster.h"
#include "platform/ui_native.h"
#include "platform/ui_toolkit.h"

namespace ui {

namespace {

// The owner is -1 for a main window and for a window whose record was made without one. The title
// is kept here so that WindowTitle can answer without asking the toolkit.
struct WindowRecord {
  toolkit::Handle handle = nullptr;
  int owner = -1;
  std::string title;
};

// Rect, enabled and shownImage are this layer's own copies. ControlRect, IsEnabled and ShownImage
// answer from them rather than from the toolkit. shownImage stays -1 until ShowImage succeeds.
struct ControlRecord {
  toolkit::Handle handle = nullptr;
  ControlKind kind = ControlKind::None;
  int window = -1;
  Rect rect;
  bool enabled = true;
  int shownImage = -1;
  // An editor whose text is empty may still hold one empty line (the result
  // of appending ""); the next line then goes after a line break.
  bool editorHasLine = false;
};

// There is one Core for the whole process, reached only through C(). Its maps are ordered by
// number, so CloseEverything closes windows lowest number first.
struct Core {
  std::map<int, WindowRecord> windows;
  std::map<int, ControlRecord> controls;
  std::deque<Event> queue;
};

Core& C() {
  static Core core;
  return core;
}

WindowRecord* FindWindow(int window) {
  const auto it = C().windows.find(window);
  return it == C().windows.end() ? nullptr : &it->second;
}

ControlRecord* FindControl(int control) {
  const auto it = C().controls.find(control);
  return it == C().controls.end() ? nullptr : &it->second;
}

// The editor's lines as ui.h has them: CR LF, a lone CR and a lone LF each
// become one CR LF.
std::string CrLfLines(const std::string& text) {
  // The reserve allows roughly one extra byte per 16 for lone CRs or LFs that grow to two bytes.
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      out += "\r\n";
      // A CR directly followed by LF is one break, so the LF is skipped. For example,
      // "a\rb\nc\r\n" becomes "a\r\nb\r\nc\r\n".
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// Makes a control under `control` in `window`, replacing the one of that
// number; nothing when the window does not exist.
void AddControl(int control, ControlKind kind, int window, const Rect& rect,
                const std::string& text) {
  // The old control of this number goes even when the window is missing or the toolkit fails, so
  // afterwards the number is unused.
  RemoveControl(control);
  const WindowRecord* parent = FindWindow(window);
  if (!parent) return;
  toolkit::Handle handle = toolkit::CreateControl(kind, control, parent->handle, rect, text);
  if (!handle) return;
  // A fresh record starts enabled, with no image shown and editorHasLine false, whatever the
  // replaced control had.
  ControlRecord record;
  record.handle = handle;
  record.kind = kind;
  record.window = window;
  record.rect = rect;
  C().controls[control] = record;
}

void AddWindow(int window, toolkit::Handle handle, int owner, const std::string& title) {
  // A null handle from the toolkit leaves the number without a record, so WindowExists reports
  // false.
  if (handle) C().windows[window] = WindowRecord{handle, owner, title};
}

// The caller must have checked that the queue is not empty; both WaitEvent overloads do so before
// calling.
Event Pop() {
  const Event e = C().queue.front();
  C().queue.pop_front();
  return e;
}

}  // namespace

bool Init(int& argc, char** argv) {
  // Windows left from an earlier run are destroyed before the toolkit is started again.
  internal::CloseEverything();
  return toolkit::Start(argc, argv);
}

void Shutdown() {
  // The windows are destroyed while the toolkit is still running, because the destroy calls go
  // through it.
  internal::CloseEverything();
  toolkit::Stop();
}

int ScreenDpi() { return toolkit::ScreenDpi(); }

// --- windows -------------------------------------------------------------------

void OpenMainWindow(int window, const std::string& title, int x, int y, int clientWidth,
                    int clientHeight) {
  // Closing first means reopening a number also takes down that window's controls and the windows
  // it owned.
  CloseWindow(window);
  AddWindow(window, toolkit::OpenMainWindow(window, title, x, y, clientWidth, clientHeight), -1,
            title);
}

void OpenOwnedWindow(int window, int owner, const std::string& title, int x, int y,
                     int clientWidth, int clientHeight) {
  CloseWindow(window);
  // When the owner is missing, the toolkit gets no owner handle, but the record still stores the
  // owner's number. A later CloseWindow of that number closes this window too.
  const WindowRecord* ownerRecord = FindWindow(owner);
  AddWindow(window,
            toolkit::OpenOwnedWindow(window, ownerRecord ? ownerRecord->handle : nullptr, title,
                                     x, y, clientWidth, clientHeight),
            owner, title);
}

void CloseWindow(int window) {
  Core& c = C();
  if (!FindWindow(window)) return;
  // The windows it owns go with it, as the window systems have it.
  std::vector<int> owned;
  for (const auto& [number, record] : c.windows) {
    if (record.owner == window && number != window) owned.push_back(number);
  }
  for (const int number : owned) CloseWindow(number);
  // erase returns the next iterator, so removing this window's controls does not break the walk.
  for (auto it = c.controls.begin(); it != c.controls.end();) {
    if (it->second.window == window) {
      toolkit::DestroyControl(it->second.handle);
      it = c.controls.erase(it);
    } else {
      ++it;
    }
  }
  // The window is looked up again because the recursive closes changed the map. Its own entry is
  // still present, since it was excluded from the owned list.
  const auto it = c.windows.find(window);
  const toolkit::Handle handle = it->second.handle;
  c.windows.erase(it);
  toolkit::DestroyWindow(handle);
}

bool WindowExists(int window) { return FindWindow(window) != nullptr; }

std::string WindowTitle(int window) {
  const WindowRecord* w = FindWindow(window);
  return w ? w->title : std::string();
}

Rect WindowClientRect(int window) {
  const WindowRecord* w = FindWindow(window);
  // The client rectangle is asked of the toolkit on every call; it is not stored in the record.
  return w ? toolkit::ClientRect(w->handle) : Rect{};
}

// --- controls ------------------------------------------------------------------

void CreateTextEditor(int control, int window, int x, int y, int width, int height) {
  AddControl(control, ControlKind::TextEditor, window, {x, y, width, height}, {});
}

void CreateTextField(int control, int window, int x, int y, int width, int height,
                     const std::string& text) {
  AddControl(control, ControlKind::TextField, window, {x, y, width, height}, text);
}

void CreateButton(int control, int window, int x, int y, int width, int height,
                  const std::string& label) {
  AddControl(control, ControlKind::Button, window, {x, y, width, height}, label);
}

void CreateImageView(int control, int window, int x, int y, int width, int height) {
  AddControl(control, ControlKind::ImageView, window, {x, y, width, height}, {});
}

void RemoveControl(int control) {
  const auto it = C().controls.find(control);
  if (it == C().controls.end()) return;
  // The record is erased before the toolkit widget is destroyed.
  const toolkit::Handle handle = it->second.handle;
  C().controls.erase(it);
  toolkit::DestroyControl(handle);
}

void MoveControl(int control, int x, int y, int width, int height) {
  ControlRecord* c = FindControl(control);
  if (!c) return;
  c->rect = {x, y, width, height};
  toolkit::MoveControl(c->handle, c->rect);
}

bool ControlExists(int control) { return FindControl(control) != nullptr; }

ControlKind KindOf(int control) {
  const ControlRecord* c = FindControl(control);
  return c ? c->kind : ControlKind::None;
}

Rect ControlRect(int control) {
  const ControlRecord* c = FindControl(control);
  return c ? c->rect : Rect{};
}

int ControlWindow(int control) {
  const ControlRecord* c = FindControl(control);
  return c ? c->window : -1;
}

void SetText(int control, const std::string& text) {
  ControlRecord* c = FindControl(control);
  // Image views have no text, so a text set on one is dropped without effect.
  if (!c || c->kind == ControlKind::ImageView) return;
  if (c->kind == ControlKind::TextEditor) {
    toolkit::SetText(c->handle, c->kind, CrLfLines(text));
    // Clearing the editor also clears the flag, so the next AppendLine starts without a line
    // break.
    c->editorHasLine = !text.empty();
  } else {
    toolkit::SetText(c->handle, c->kind, text);
  }
}

std::string Text(int control) {
  const ControlRecord* c = FindControl(control);
  if (!c || c->kind == ControlKind::ImageView) return {};
  std::string text = toolkit::Text(c->handle, c->kind);
  // An editor's text is normalized again on reading, since the toolkit may report its breaks as LF
  // alone.
  return c->kind == ControlKind::TextEditor ? CrLfLines(text) : text;
}

void AppendLine(int control, const std::string& line) {
  ControlRecord* c = FindControl(control);
  if (!c || c->kind == ControlKind::ImageView) return;
  if (c->kind != ControlKind::TextEditor) {
    // Fields and buttons have no lines, so the line is joined straight onto the existing text.
    SetText(control, Text(control) + line);  // one line only: the text grows
    return;
  }
  // The flag matters after appending "". The editor is still empty, yet the next AppendLine("x")
  // must add "\r\nx", giving the two lines "" and "x".
  const bool first = !c->editorHasLine && toolkit::EditorIsEmpty(c->handle);
  toolkit::AppendEditorText(c->handle, (first ? "" : "\r\n") + CrLfLines(line));
  c->editorHasLine = true;
}

void ClearText(int control) {
  // Clearing goes through SetText so that the editor's line flag is reset as well.
  SetText(control, std::string());
}

void SetEnabled(int control, bool enabled) {
  ControlRecord* c = FindControl(control);
  if (!c) return;
  c->enabled = enabled;
  toolkit::SetEnabled(c->handle, enabled);
}

bool IsEnabled(int control) {
  const ControlRecord* c = FindControl(control);
  return c && c->enabled;
}

void ShowImage(int control, int image) {
  ControlRecord* c = FindControl(control);
  const platform::Image* picture = platform::FindImage(image);
  // The view, its kind and the image must all be valid; otherwise the view keeps its picture and
  // size.
  if (!c || c->kind != ControlKind::ImageView || !picture) return;
  toolkit::ShowPicture(c->handle, *picture);
  c->shownImage = image;
  // Only the size changes; the view's position stays where it was.
  c->rect.width = picture->width;
  c->rect.height = picture->height;
}

int ShownImage(int control) {
  const ControlRecord* c = FindControl(control);
  return c ? c->shownImage : -1;
}

// --- events --------------------------------------------------------------------

Event WaitEvent() {
  for (;;) {
    // Pump(0) first lets the toolkit deliver pending input, which arrives here as events through
    // internal::Queue.
    toolkit::Pump(0);
    if (!C().queue.empty()) return Pop();
    // Nothing could ever arrive: report the end a closed window would.
    if (C().windows.empty() || !toolkit::Pump(toolkit::kForever)) {
      return Event{EventKind::WindowClosed, -1, 0};
    }
  }
}

Event WaitEvent(int milliseconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline =
      Clock::now() + std::chrono::milliseconds(milliseconds > 0 ? milliseconds : 0);
  for (;;) {
    toolkit::Pump(0);
    if (!C().queue.empty()) return Pop();
    // The time left is recomputed on each turn, so wakes that bring no event never stretch the
    // total wait past the deadline.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // A toolkit that cannot wait also ends the call with an event of kind None.
    if (left <= 0 || !toolkit::Pump(static_cast<int>(left))) return Event{};
  }
}

void RequestClose(int window) {
  // The close is only queued; the window stays open until the program itself calls CloseWindow.
  if (WindowExists(window)) internal::Queue(Event{EventKind::WindowClosed, -1, window});
}

// --- folder chooser and clipboard ---------------------------------------------

std::string ChooseFolder(const std::string& title, const std::string& startFolder) {
  // The chooser is given window 0's handle when that window exists, and no owner otherwise.
  const WindowRecord* main = FindWindow(0);
  return toolkit::ChooseFolder(title, startFolder, main ? main->handle : nullptr);
}

bool SetClipboardText(const std::string& text) { return toolkit::SetClipboardText(text); }

std::string ClipboardText() { return toolkit::ClipboardText(); }

// --- native handles ------------------------------------------------------------

void* NativeWindow(int window) {
  const WindowRecord* w = FindWindow(window);
  return w ? w->handle : nullptr;
}

void* NativeControl(int control) {
  const ControlRecord* c = FindControl(control);
  return c ? c->handle : nullptr;
}

}  // namespace ui

namespace ui::internal {

// The toolkits report user actions by calling Queue; WaitEvent hands the events out oldest first.
void Queue(const Event& event) { C().queue.push_back(event); }

std::size_t QueuedEventCount() { return C().queue.size(); }

int WindowOwner(int window) {
  const WindowRecord* w = FindWindow(window);
  return w ? w->owner : -1;
}

void CloseEverything() {
  while (!C().windows.empty()) CloseWindow(C().windows.begin()->first);
  C().queue.clear();
}

}  // namespace ui::internal
