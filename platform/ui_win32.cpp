// The Win32 backend of the UI layer, the one the Windows program links.
//
// Numbers map to window handles. The window procedures never act on the
// program: they only put an Event on our queue, which WaitEvent hands out
// while the program's own loop runs. Every call goes through the wide API;
// texts cross ui.h as Windows-1252 bytes and are shown as the UTF-16 of
// those characters, paths cross as the program's UTF-8 names.
#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <objbase.h>
#include <shobjidl.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/raster.h"
#include "platform/ui.h"
#include "platform/ui_win32_testing.h"

namespace {

constexpr wchar_t kTopWindowClass[] = L"ThcTopWindow";
constexpr wchar_t kImageViewClass[] = L"ThcImageView";
constexpr wchar_t kClipboardOwnerClass[] = L"ThcClipboardOwner";

struct WindowRecord {
  HWND hwnd = nullptr;
  int owner = -1;
};

struct ControlRecord {
  ui::ControlKind kind = ui::ControlKind::None;
  int window = -1;
  HWND hwnd = nullptr;
  int shownImage = -1;
  // An editor whose text is empty may still hold one empty line (the
  // result of appending ""); the next line then goes after a line break.
  bool editorHasLine = false;
  // The copy an image view paints, in the rows a DIB takes: blue, green,
  // red, each row padded to 4 bytes, the top row first.
  int pictureWidth = 0;
  int pictureHeight = 0;
  std::vector<std::uint8_t> pictureBgr;
};

struct Win32State {
  bool ready = false;
  bool comStarted = false;
  HINSTANCE instance = nullptr;
  HFONT font = nullptr;
  bool ownsFont = false;
  HWND clipboardOwner = nullptr;
  std::map<int, WindowRecord> windows;
  std::map<int, ControlRecord> controls;
  std::deque<ui::Event> queue;
};

Win32State& S() {
  static Win32State state;
  return state;
}

void Queue(const ui::Event& event) { S().queue.push_back(event); }

// --- texts ----------------------------------------------------------------------------

std::wstring Wide(const std::string& cp1252) {
  std::wstring out;
  out.reserve(cp1252.size());
  // Every Windows-1252 character lies in the Basic Multilingual Plane: one
  // UTF-16 unit per byte.
  for (const char c : cp1252) {
    out.push_back(static_cast<wchar_t>(platform::Cp1252CodePoint(static_cast<unsigned char>(c))));
  }
  return out;
}

// The Windows-1252 byte of each UTF-16 unit that has one; '?' for every other
// character (a surrogate pair is one character).
std::string Narrow(const std::wstring& wide) {
  static const std::map<wchar_t, char> reverse = [] {
    std::map<wchar_t, char> table;
    for (int b = 0; b < 256; ++b) {
      table[static_cast<wchar_t>(platform::Cp1252CodePoint(static_cast<unsigned char>(b)))] =
          static_cast<char>(b);
    }
    return table;
  }();
  std::string out;
  out.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const wchar_t u = wide[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
        wide[i + 1] <= 0xDFFF) {
      ++i;
      out.push_back('?');
      continue;
    }
    const auto it = reverse.find(u);
    out.push_back(it == reverse.end() ? '?' : it->second);
  }
  return out;
}

std::wstring PathWide(const std::string& name) {
  const std::u16string u16 = platform::NameUtf16(name);
  return std::wstring(u16.begin(), u16.end());
}

std::string PathFromWide(const wchar_t* wide) {
  const std::wstring w(wide);
  return platform::NameFromUtf16(std::u16string(w.begin(), w.end()));
}

// CR LF, a lone CR and a lone LF all become the CR LF an edit control breaks
// lines at.
std::string CrLfLines(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 16);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' || bytes[i] == '\n') {
      out += "\r\n";
      if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      out.push_back(bytes[i]);
    }
  }
  return out;
}

std::wstring WindowTextOf(HWND hwnd) {
  const int length = GetWindowTextLengthW(hwnd);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(hwnd, text.data(), length + 1);
  text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return text;
}

// --- lookups -------------------------------------------------------------------------

HWND WindowHandle(int window) {
  const auto it = S().windows.find(window);
  if (it == S().windows.end()) return nullptr;
  return IsWindow(it->second.hwnd) ? it->second.hwnd : nullptr;
}

int WindowNumberOf(HWND hwnd) {
  for (const auto& [number, record] : S().windows) {
    if (record.hwnd == hwnd) return number;
  }
  return -1;
}

ControlRecord* FindControl(int control) {
  const auto it = S().controls.find(control);
  if (it == S().controls.end()) return nullptr;
  if (!IsWindow(it->second.hwnd)) {  // went with its window
    S().controls.erase(it);
    return nullptr;
  }
  return &it->second;
}

int ControlNumberOf(HWND hwnd) {
  for (const auto& [number, record] : S().controls) {
    if (record.hwnd == hwnd) return number;
  }
  return -1;
}

const ControlRecord* ControlRecordOf(HWND hwnd) {
  const int number = ControlNumberOf(hwnd);
  return number < 0 ? nullptr : &S().controls[number];
}

bool AnyWindowOpen() {
  for (const auto& [number, record] : S().windows) {
    if (IsWindow(record.hwnd)) return true;
  }
  return false;
}

// --- window procedures: they only queue -------------------------------------------------

LRESULT CALLBACK TopWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE: {
      // The close box, the system menu and Alt+F4 only report; the program
      // decides whether the window goes.
      const int number = WindowNumberOf(hwnd);
      if (number >= 0) Queue(ui::Event{ui::EventKind::WindowClosed, -1, number});
      return 0;
    }
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED && lParam != 0) {
        const int control = ControlNumberOf(reinterpret_cast<HWND>(lParam));
        if (control >= 0) Queue(ui::Event{ui::EventKind::ControlActivated, control, -1});
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Paints the picture from the top-left corner at its own size.
void PaintPicture(HWND hwnd, HDC dc) {
  const ControlRecord* record = ControlRecordOf(hwnd);
  if (!record || record->pictureBgr.empty()) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = record->pictureWidth;
  info.bmiHeader.biHeight = -record->pictureHeight;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(record->pictureWidth),
                    static_cast<DWORD>(record->pictureHeight), 0, 0, 0,
                    static_cast<UINT>(record->pictureHeight), record->pictureBgr.data(), &info,
                    DIB_RGB_COLORS);
}

LRESULT CALLBACK ImageViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd, &paint);
      PaintPicture(hwnd, dc);
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_PRINTCLIENT:
      PaintPicture(hwnd, reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_LBUTTONDOWN: {
      const int control = ControlNumberOf(hwnd);
      if (control >= 0) Queue(ui::Event{ui::EventKind::ControlActivated, control, -1});
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// --- start-up --------------------------------------------------------------------------

HFONT MessageFont(bool& owned) {
  // Qt's default font on Windows is the system's message font; the controls
  // here use it too, the log editor included.
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
    if (HFONT font = CreateFontIndirectW(&metrics.lfMessageFont)) {
      owned = true;
      return font;
    }
  }
  owned = false;
  return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

bool RegisterClasses(HINSTANCE instance) {
  WNDCLASSEXW top{};
  top.cbSize = sizeof(top);
  top.lpfnWndProc = TopWindowProc;
  top.hInstance = instance;
  top.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  top.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
  top.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  top.lpszClassName = kTopWindowClass;

  WNDCLASSEXW view = top;
  view.lpfnWndProc = ImageViewProc;
  view.hIcon = nullptr;
  view.lpszClassName = kImageViewClass;

  WNDCLASSEXW clip{};
  clip.cbSize = sizeof(clip);
  clip.lpfnWndProc = DefWindowProcW;
  clip.hInstance = instance;
  clip.lpszClassName = kClipboardOwnerClass;

  for (const WNDCLASSEXW* c : {&top, &view, &clip}) {
    if (!RegisterClassExW(c) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  }
  return true;
}

// Everything the layer needs once per process; calls before Init get it too.
bool EnsureReady() {
  Win32State& s = S();
  if (s.ready) return true;
  // Pixels are pixels: the window's layout and the screenshot are laid out
  // in device pixels, and ScreenDpi reports the real density.
  SetProcessDPIAware();
  s.instance = GetModuleHandleW(nullptr);
  if (!RegisterClasses(s.instance)) return false;
  // The folder chooser is a COM object on this thread.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  s.comStarted = SUCCEEDED(com);
  s.font = MessageFont(s.ownsFont);
  // SetClipboardData needs an owner window; a message-only one serves.
  s.clipboardOwner = CreateWindowExW(0, kClipboardOwnerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                     nullptr, s.instance, nullptr);
  s.ready = true;
  return true;
}

// --- control construction ---------------------------------------------------------------

// Removes the control under `control` and returns the window handle a new one
// goes into (nullptr when that window does not exist).
HWND PrepareControl(int control, int window) {
  ui::RemoveControl(control);
  return WindowHandle(window);
}

ControlRecord* Register(int control, int window, ui::ControlKind kind, HWND hwnd) {
  if (!hwnd) return nullptr;
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(S().font), FALSE);
  ControlRecord record;
  record.kind = kind;
  record.window = window;
  record.hwnd = hwnd;
  S().controls[control] = record;
  return &S().controls[control];
}

HWND CreateChild(const wchar_t* className, DWORD style, DWORD exStyle, HWND parent, int x, int y,
                 int width, int height, const std::wstring& text = {}) {
  return CreateWindowExW(exStyle, className, text.c_str(), WS_CHILD | WS_VISIBLE | style, x, y,
                         width, height, parent, nullptr, S().instance, nullptr);
}

HWND CreateEditorWindow(HWND parent, int x, int y, int width, int height) {
  HWND editor = CreateChild(L"EDIT",
                            WS_TABSTOP | WS_HSCROLL | WS_VSCROLL | ES_MULTILINE | ES_AUTOHSCROLL |
                                ES_AUTOVSCROLL | ES_WANTRETURN | ES_NOHIDESEL,
                            WS_EX_CLIENTEDGE, parent, x, y, width, height);
  if (editor) SendMessageW(editor, EM_SETLIMITTEXT, 0, 0);  // 0: as much as the system holds
  return editor;
}

HWND CreateFieldWindow(HWND parent, int x, int y, int width, int height, const std::string& text) {
  return CreateChild(L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, parent, x, y, width,
                     height, Wide(text));
}

HWND CreateButtonWindow(HWND parent, int x, int y, int width, int height,
                        const std::string& label) {
  return CreateChild(L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 0, parent, x, y, width, height,
                     Wide(label));
}

HWND CreateImageViewWindow(HWND parent, int x, int y, int width, int height) {
  return CreateChild(kImageViewClass, 0, 0, parent, x, y, width, height);
}

// --- editor text --------------------------------------------------------------------------

void AppendEditorLine(ControlRecord& record, const std::string& line) {
  const bool first = GetWindowTextLengthW(record.hwnd) == 0 && !record.editorHasLine;
  std::string bytes = first ? std::string() : std::string("\r\n");
  bytes += CrLfLines(line);
  const std::wstring text = Wide(bytes);
  const int end = GetWindowTextLengthW(record.hwnd);
  SendMessageW(record.hwnd, EM_SETSEL, static_cast<WPARAM>(end), static_cast<LPARAM>(end));
  SendMessageW(record.hwnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
  record.editorHasLine = true;
}

// --- images ---------------------------------------------------------------------------------

void CopyPicture(ControlRecord& record, const platform::Image& image) {
  const std::size_t stride = (static_cast<std::size_t>(image.width) * 3 + 3) & ~std::size_t{3};
  record.pictureWidth = image.width;
  record.pictureHeight = image.height;
  record.pictureBgr.assign(stride * static_cast<std::size_t>(image.height), 0);
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* from = image.rgb.data() + static_cast<std::size_t>(y) * image.width * 3;
    std::uint8_t* to = record.pictureBgr.data() + static_cast<std::size_t>(y) * stride;
    for (int x = 0; x < image.width; ++x) {
      to[3 * x] = from[3 * x + 2];
      to[3 * x + 1] = from[3 * x + 1];
      to[3 * x + 2] = from[3 * x];
    }
  }
}

// --- the message loop --------------------------------------------------------------------

// Hands every pending message to its window. Keys in one of our windows go
// through the dialog manager first, so that Tab moves between the controls.
void DispatchPending() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) continue;  // the program decides when it ends
    HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    if (root && WindowNumberOf(root) >= 0 && IsDialogMessageW(root, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

ui::Event PopEvent() {
  const ui::Event e = S().queue.front();
  S().queue.pop_front();
  return e;
}

bool OpenClipboardPatiently() {
  // Another program may hold the clipboard for a moment.
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (OpenClipboard(S().clipboardOwner)) return true;
    Sleep(10);
  }
  return false;
}

bool PutOnClipboard(UINT format, const void* bytes, std::size_t size) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!memory) return false;
  void* to = GlobalLock(memory);
  if (!to) {
    GlobalFree(memory);
    return false;
  }
  std::memcpy(to, bytes, size);
  GlobalUnlock(memory);
  if (!SetClipboardData(format, memory)) {
    GlobalFree(memory);  // still ours when the clipboard did not take it
    return false;
  }
  return true;
}

}  // namespace

namespace ui {

bool Init(int& /*argc*/, char** /*argv*/) {
  if (!EnsureReady()) return false;
  for (const auto& [number, record] : S().windows) {
    if (IsWindow(record.hwnd)) DestroyWindow(record.hwnd);
  }
  S().windows.clear();
  S().controls.clear();
  S().queue.clear();
  return true;
}

void Shutdown() {
  Win32State& s = S();
  std::vector<int> numbers;
  for (const auto& [number, record] : s.windows) numbers.push_back(number);
  for (const int number : numbers) CloseWindow(number);
  DispatchPending();
  s.windows.clear();
  s.controls.clear();
  s.queue.clear();
  if (!s.ready) return;
  if (s.clipboardOwner) DestroyWindow(s.clipboardOwner);
  s.clipboardOwner = nullptr;
  if (s.ownsFont) DeleteObject(s.font);
  s.font = nullptr;
  s.ownsFont = false;
  if (s.comStarted) CoUninitialize();
  s.comStarted = false;
  s.ready = false;
}

int ScreenDpi() {
  EnsureReady();
  HDC screen = GetDC(nullptr);
  if (!screen) return 96;
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

// --- windows -------------------------------------------------------------------

void OpenMainWindow(int window, const std::string& title, int x, int y, int clientWidth,
                    int clientHeight) {
  CloseWindow(window);
  if (!EnsureReady()) return;
  // A title bar with the system menu and the close box; no sizing border,
  // no minimise or maximise box.
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
  RECT outer{0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&outer, style, FALSE, 0);
  HWND hwnd = CreateWindowExW(0, kTopWindowClass, Wide(title).c_str(), style, x, y,
                              outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                              S().instance, nullptr);
  if (!hwnd) return;
  S().windows[window] = WindowRecord{hwnd, -1};
  ShowWindow(hwnd, SW_SHOW);
  UpdateWindow(hwnd);
}

void OpenOwnedWindow(int window, int owner, const std::string& title, int x, int y,
                     int clientWidth, int clientHeight) {
  CloseWindow(window);
  if (!EnsureReady()) return;
  // Without a frame the client area is the window; the owner keeps it above
  // itself and takes it along when it goes.
  HWND hwnd = CreateWindowExW(0, kTopWindowClass, Wide(title).c_str(), WS_POPUP, x, y,
                              clientWidth, clientHeight, WindowHandle(owner), nullptr,
                              S().instance, nullptr);
  if (!hwnd) return;
  S().windows[window] = WindowRecord{hwnd, owner};
  ShowWindow(hwnd, SW_SHOW);
  UpdateWindow(hwnd);
}

void CloseWindow(int window) {
  Win32State& s = S();
  auto it = s.windows.find(window);
  if (it == s.windows.end()) return;
  // Windows it owns would go with it; close them properly first so that
  // their numbers and controls are forgotten too.
  std::vector<int> owned;
  for (const auto& [number, record] : s.windows) {
    if (record.owner == window && number != window) owned.push_back(number);
  }
  for (const int number : owned) CloseWindow(number);

  for (auto c = s.controls.begin(); c != s.controls.end();) {
    if (c->second.window == window) {
      c = s.controls.erase(c);  // the child windows go with the window below
    } else {
      ++c;
    }
  }
  it = s.windows.find(window);
  if (it == s.windows.end()) return;
  HWND hwnd = it->second.hwnd;
  s.windows.erase(it);
  if (IsWindow(hwnd)) DestroyWindow(hwnd);
}

bool WindowExists(int window) { return WindowHandle(window) != nullptr; }

std::string WindowTitle(int window) {
  HWND hwnd = WindowHandle(window);
  return hwnd ? Narrow(WindowTextOf(hwnd)) : std::string();
}

Rect WindowClientRect(int window) {
  HWND hwnd = WindowHandle(window);
  if (!hwnd) return {};
  RECT client;
  GetClientRect(hwnd, &client);
  POINT corner{0, 0};
  ClientToScreen(hwnd, &corner);
  return {corner.x, corner.y, client.right - client.left, client.bottom - client.top};
}

// --- controls ------------------------------------------------------------------

void CreateTextEditor(int control, int window, int x, int y, int width, int height) {
  HWND parent = PrepareControl(control, window);
  if (!parent) return;
  Register(control, window, ControlKind::TextEditor,
           CreateEditorWindow(parent, x, y, width, height));
}

void CreateTextField(int control, int window, int x, int y, int width, int height,
                     const std::string& text) {
  HWND parent = PrepareControl(control, window);
  if (!parent) return;
  Register(control, window, ControlKind::TextField,
           CreateFieldWindow(parent, x, y, width, height, text));
}

void CreateButton(int control, int window, int x, int y, int width, int height,
                  const std::string& label) {
  HWND parent = PrepareControl(control, window);
  if (!parent) return;
  Register(control, window, ControlKind::Button,
           CreateButtonWindow(parent, x, y, width, height, label));
}

void CreateImageView(int control, int window, int x, int y, int width, int height) {
  HWND parent = PrepareControl(control, window);
  if (!parent) return;
  Register(control, window, ControlKind::ImageView,
           CreateImageViewWindow(parent, x, y, width, height));
}

void RemoveControl(int control) {
  const auto it = S().controls.find(control);
  if (it == S().controls.end()) return;
  HWND hwnd = it->second.hwnd;
  S().controls.erase(it);
  if (IsWindow(hwnd)) DestroyWindow(hwnd);
}

void MoveControl(int control, int x, int y, int width, int height) {
  if (const ControlRecord* c = FindControl(control)) MoveWindow(c->hwnd, x, y, width, height, TRUE);
}

bool ControlExists(int control) { return FindControl(control) != nullptr; }

ControlKind KindOf(int control) {
  const ControlRecord* c = FindControl(control);
  return c ? c->kind : ControlKind::None;
}

Rect ControlRect(int control) {
  const ControlRecord* c = FindControl(control);
  if (!c) return {};
  RECT r;
  GetWindowRect(c->hwnd, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(c->hwnd), reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

int ControlWindow(int control) {
  const ControlRecord* c = FindControl(control);
  return c ? c->window : -1;
}

void SetText(int control, const std::string& text) {
  ControlRecord* c = FindControl(control);
  if (!c || c->kind == ControlKind::ImageView) return;
  if (c->kind == ControlKind::TextEditor) {
    SetWindowTextW(c->hwnd, Wide(CrLfLines(text)).c_str());
    c->editorHasLine = !text.empty();
  } else {
    SetWindowTextW(c->hwnd, Wide(text).c_str());
  }
}

std::string Text(int control) {
  ControlRecord* c = FindControl(control);
  if (!c || c->kind == ControlKind::ImageView) return {};
  const std::string text = Narrow(WindowTextOf(c->hwnd));
  // Pasted text may carry lone breaks; the editor's lines still read as
  // joined by CR LF.
  return c->kind == ControlKind::TextEditor ? CrLfLines(text) : text;
}

void AppendLine(int control, const std::string& line) {
  ControlRecord* c = FindControl(control);
  if (!c) return;
  if (c->kind == ControlKind::TextEditor) {
    AppendEditorLine(*c, line);
  } else if (c->kind == ControlKind::TextField || c->kind == ControlKind::Button) {
    SetText(control, Text(control) + line);  // one line only: the text grows
  }
}

void ClearText(int control) {
  ControlRecord* c = FindControl(control);
  if (!c || c->kind == ControlKind::ImageView) return;
  SetWindowTextW(c->hwnd, L"");
  c->editorHasLine = false;
}

void SetEnabled(int control, bool enabled) {
  if (const ControlRecord* c = FindControl(control)) EnableWindow(c->hwnd, enabled ? TRUE : FALSE);
}

bool IsEnabled(int control) {
  const ControlRecord* c = FindControl(control);
  return c && IsWindowEnabled(c->hwnd);
}

void ShowImage(int control, int image) {
  ControlRecord* c = FindControl(control);
  const platform::Image* picture = platform::FindImage(image);
  if (!c || c->kind != ControlKind::ImageView || !picture) return;
  CopyPicture(*c, *picture);
  c->shownImage = image;
  SetWindowPos(c->hwnd, nullptr, 0, 0, picture->width, picture->height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(c->hwnd, nullptr, FALSE);
}

int ShownImage(int control) {
  const ControlRecord* c = FindControl(control);
  return c ? c->shownImage : -1;
}

// --- events --------------------------------------------------------------------

Event WaitEvent() {
  for (;;) {
    DispatchPending();
    if (!S().queue.empty()) return PopEvent();
    // Nothing could ever arrive: report the end a closed window would.
    if (!AnyWindowOpen()) return Event{EventKind::WindowClosed, -1, 0};
    MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
}

Event WaitEvent(int milliseconds) {
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(milliseconds > 0 ? milliseconds : 0);
  for (;;) {
    DispatchPending();
    if (!S().queue.empty()) return PopEvent();
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) return Event{};
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(deadline - now), QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
  }
}

void RequestClose(int window) {
  if (WindowExists(window)) Queue(Event{EventKind::WindowClosed, -1, window});
}

// --- folder chooser and clipboard ---------------------------------------------

std::string ChooseFolder(const std::string& title, const std::string& startFolder) {
  if (!EnsureReady() || !S().comStarted) return {};
  // The system's common item dialog picking folders: the user can browse, or
  // type a path into its name box and press Enter.
  IFileOpenDialog* dialog = nullptr;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&dialog)))) {
    return {};
  }
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
  dialog->SetTitle(Wide(title).c_str());
  if (!startFolder.empty()) {
    IShellItem* start = nullptr;
    if (SUCCEEDED(SHCreateItemFromParsingName(PathWide(startFolder).c_str(), nullptr,
                                              IID_PPV_ARGS(&start)))) {
      dialog->SetFolder(start);
      start->Release();
    }
  }
  std::string chosen;
  if (SUCCEEDED(dialog->Show(WindowHandle(0)))) {
    IShellItem* result = nullptr;
    if (SUCCEEDED(dialog->GetResult(&result))) {
      PWSTR path = nullptr;
      if (SUCCEEDED(result->GetDisplayName(SIGDN_FILESYSPATH, &path)) && path) {
        chosen = PathFromWide(path);
        CoTaskMemFree(path);
      }
      result->Release();
    }
  }
  dialog->Release();
  return chosen;
}

bool SetClipboardText(const std::string& text) {
  if (!EnsureReady() || !OpenClipboardPatiently()) return false;
  bool done = EmptyClipboard() != 0;
  // The bytes as they are, and their UTF-16 beside them so that a program
  // reading Unicode sees the Windows-1252 characters whatever code page the
  // system runs with.
  const std::string bytes = text.substr(0, text.find('\0'));
  const std::wstring wide = Wide(bytes);
  done = done && PutOnClipboard(CF_TEXT, bytes.c_str(), bytes.size() + 1);
  done = done && PutOnClipboard(CF_UNICODETEXT, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
  CloseClipboard();
  return done;
}

std::string ClipboardText() {
  if (!EnsureReady() || !OpenClipboardPatiently()) return {};
  std::string text;
  if (HANDLE memory = GetClipboardData(CF_TEXT)) {
    if (const auto* bytes = static_cast<const char*>(GlobalLock(memory))) {
      text.assign(bytes, strnlen(bytes, GlobalSize(memory)));
      GlobalUnlock(memory);
    }
  }
  CloseClipboard();
  return text;
}

}  // namespace ui

namespace ui::win32_testing {

WindowLook LookOf(int window) {
  WindowLook look;
  HWND hwnd = WindowHandle(window);
  if (!hwnd) return look;
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
  look.visible = IsWindowVisible(hwnd) != 0;
  look.titleBar = (style & WS_CAPTION) == WS_CAPTION;
  look.systemMenu = (style & WS_SYSMENU) != 0;
  look.minimizeBox = (style & WS_MINIMIZEBOX) != 0;
  look.maximizeBox = (style & WS_MAXIMIZEBOX) != 0;
  look.sizingBorder = (style & WS_THICKFRAME) != 0;
  look.popup = (style & WS_POPUP) != 0;
  look.owner = WindowNumberOf(GetWindow(hwnd, GW_OWNER));
  RECT r;
  GetWindowRect(hwnd, &r);
  look.outer = {r.left, r.top, r.right - r.left, r.bottom - r.top};
  return look;
}

EditLook EditLookOf(int control) {
  EditLook look;
  const ControlRecord* c = FindControl(control);
  if (!c) return look;
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(c->hwnd, GWL_STYLE));
  look.multiLine = (style & ES_MULTILINE) != 0;
  // A multi-line edit control wraps unless it scrolls sideways.
  look.wraps = look.multiLine && (style & (ES_AUTOHSCROLL | WS_HSCROLL)) == 0;
  look.horizontalScrollBar = (style & WS_HSCROLL) != 0;
  look.verticalScrollBar = (style & WS_VSCROLL) != 0;
  look.textLimit = static_cast<std::uint64_t>(SendMessageW(c->hwnd, EM_GETLIMITTEXT, 0, 0));
  return look;
}

std::string ControlFontName(int control) {
  const ControlRecord* c = FindControl(control);
  if (!c) return {};
  auto* font = reinterpret_cast<HFONT>(SendMessageW(c->hwnd, WM_GETFONT, 0, 0));
  LOGFONTW logFont{};
  if (!font || !GetObjectW(font, sizeof(logFont), &logFont)) return {};
  return Narrow(logFont.lfFaceName);
}

platform::Colour PaintedPixel(int control, int x, int y) {
  const ControlRecord* c = FindControl(control);
  if (!c) return 0;
  RECT client;
  GetClientRect(c->hwnd, &client);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
  HGDIOBJ old = SelectObject(memory, bitmap);
  SendMessageW(c->hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
  const COLORREF pixel = GetPixel(memory, x, y);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return platform::Rgb(GetRValue(pixel), GetGValue(pixel), GetBValue(pixel));
}

void PostClick(int control) {
  const ControlRecord* c = FindControl(control);
  if (!c) return;
  if (c->kind == ControlKind::Button) {
    PostMessageW(c->hwnd, BM_CLICK, 0, 0);
  } else {
    PostMessageW(c->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
    PostMessageW(c->hwnd, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
  }
}

void PostCloseBox(int window) {
  if (HWND hwnd = WindowHandle(window)) PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void TypeUtf16(int control, const std::u16string& text) {
  const ControlRecord* c = FindControl(control);
  if (!c) return;
  const std::wstring wide(text.begin(), text.end());
  SendMessageW(c->hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(wide.c_str()));
}

namespace {

// The chooser runs its own message loop until answered; a thread timer is
// served by that loop, so the watch needs no thread of its own.
struct CloseWatch {
  std::wstring title;
  HWND owner = nullptr;
  UINT_PTR timer = 0;
  int ticks = 0;
  bool found = false;
};

CloseWatch& Watch() {
  static CloseWatch watch;
  return watch;
}

void StopWatch() {
  CloseWatch& w = Watch();
  if (w.timer != 0) KillTimer(nullptr, w.timer);
  w.timer = 0;
}

bool OwnVisibleWindow(HWND hwnd) {
  DWORD process = 0;
  if (hwnd) GetWindowThreadProcessId(hwnd, &process);
  return hwnd && process == GetCurrentProcessId() && IsWindowVisible(hwnd);
}

void CALLBACK CloseWatchTick(HWND, UINT, UINT_PTR, DWORD) {
  CloseWatch& w = Watch();
  HWND hwnd = FindWindowW(nullptr, w.title.c_str());
  if (OwnVisibleWindow(hwnd)) {
    w.found = true;
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
    StopWatch();
    return;
  }
  if (++w.ticks < 1000) return;
  // Not found under that title within ten seconds: whatever window the main
  // window owns is closed all the same, so that a failing test does not hang.
  EnumWindows(
      [](HWND window, LPARAM ownerParam) -> BOOL {
        if (OwnVisibleWindow(window) &&
            GetWindow(window, GW_OWNER) == reinterpret_cast<HWND>(ownerParam)) {
          PostMessageW(window, WM_CLOSE, 0, 0);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(w.owner));
  StopWatch();
}

}  // namespace

void CloseWindowWhenShown(const std::string& title) {
  StopWatch();
  CloseWatch& w = Watch();
  w = CloseWatch{Wide(title), WindowHandle(0)};
  w.timer = SetTimer(nullptr, 0, 10, CloseWatchTick);
}

bool ClosedWindowWasShown() {
  StopWatch();
  return Watch().found;
}

}  // namespace ui::win32_testing
