// The Win32 toolkit of the UI layer, the one the Windows program links.
//
// A control's number is its child-window ID, and a top window keeps its
// number in GWLP_USERDATA: the window procedures read the number off the
// message and only queue an Event, which WaitEvent hands out while the
// program's own loop runs. Control numbers therefore lie in 0..65535.
// Every call goes through the wide API (CMake defines UNICODE); texts cross
// ui.h as Windows-1252 bytes and are shown as the UTF-16 of those characters,
// paths cross as the program's UTF-8 names.
#include <windows.h>
#include <objbase.h>
#include <shobjidl.h>
#include <wrl/client.h>

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/files_win32.h"
#include "platform/raster.h"
#include "platform/ui_toolkit.h"

namespace {

using Microsoft::WRL::ComPtr;
using platform::win32::NameFromWide;
using platform::win32::NameToWide;

constexpr wchar_t kTopWindowClass[] = L"ThcTopWindow";
constexpr wchar_t kImageViewClass[] = L"ThcImageView";
constexpr wchar_t kClipboardOwnerClass[] = L"ThcClipboardOwner";

struct Win32State {
  bool ready = false;
  bool comStarted = false;
  HINSTANCE instance = nullptr;
  ATOM topWindowClass = 0;
  HFONT font = nullptr;
  bool ownsFont = false;
  HWND clipboardOwner = nullptr;
};

Win32State& S() {
  static Win32State state;
  return state;
}

HWND H(ui::toolkit::Handle handle) { return static_cast<HWND>(handle); }

// The copy an image view paints, in the rows a DIB takes: blue, green, red,
// each row padded to 4 bytes, the top row first. The view owns it through
// GWLP_USERDATA from WM_NCCREATE to WM_NCDESTROY.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bgr;
};

Picture* PictureOf(HWND view) {
  return reinterpret_cast<Picture*>(GetWindowLongPtrW(view, GWLP_USERDATA));
}

// --- texts ----------------------------------------------------------------------------

std::wstring Cp1252ToWide(const std::string& cp1252) {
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
std::string Cp1252FromWide(const std::wstring& wide) {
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

std::wstring WindowTextOf(HWND hwnd) {
  const int length = GetWindowTextLengthW(hwnd);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(hwnd, text.data(), length + 1);
  text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return text;
}

// --- window procedures: they only queue -------------------------------------------------

LRESULT CALLBACK TopWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
      break;
    }
    case WM_CLOSE: {
      // The close box, the system menu and Alt+F4 only report; the program
      // decides whether the window goes.
      const auto number = static_cast<int>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
      ui::internal::Queue(ui::Event{ui::EventKind::WindowClosed, -1, number});
      return 0;
    }
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED && lParam != 0) {  // a button's click
        ui::internal::Queue(ui::Event{ui::EventKind::ControlActivated, LOWORD(wParam), -1});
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
  const Picture* picture = PictureOf(hwnd);
  if (!picture || picture->bgr.empty()) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = picture->width;
  info.bmiHeader.biHeight = -picture->height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(picture->width),
                    static_cast<DWORD>(picture->height), 0, 0, 0,
                    static_cast<UINT>(picture->height), picture->bgr.data(), &info,
                    DIB_RGB_COLORS);
}

LRESULT CALLBACK ImageViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new Picture));
      break;
    case WM_NCDESTROY:
      delete PictureOf(hwnd);
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      break;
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
    case WM_LBUTTONDOWN:
      ui::internal::Queue(ui::Event{ui::EventKind::ControlActivated, GetDlgCtrlID(hwnd), -1});
      return 0;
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

// The top windows' class atom tells our windows from the system's dialogs.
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

  // A class stays registered for the process's life: a later start finds it.
  for (const WNDCLASSEXW* c : {&top, &view, &clip}) {
    const ATOM atom = RegisterClassExW(c);
    if (!atom && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
    if (atom && c == &top) S().topWindowClass = atom;
  }
  return true;
}

// Everything the toolkit needs once per process; calls before Init get it
// too. The process's DPI awareness comes from the program's manifest.
bool EnsureReady() {
  Win32State& s = S();
  if (s.ready) return true;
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

HWND NewTopWindow(int window, HWND owner, DWORD style, const std::string& title, int x, int y,
                  int width, int height) {
  if (!EnsureReady()) return nullptr;
  HWND hwnd = CreateWindowExW(0, kTopWindowClass, Cp1252ToWide(title).c_str(), style, x, y, width,
                              height, owner, nullptr, S().instance,
                              reinterpret_cast<void*>(static_cast<INT_PTR>(window)));
  if (!hwnd) return nullptr;
  ShowWindow(hwnd, SW_SHOW);
  UpdateWindow(hwnd);
  return hwnd;
}

// --- the message loop --------------------------------------------------------------------

// Enter and Esc mean nothing to the program but a line break in the editor.
// The dialog manager would make them the commands IDOK and IDCANCEL, which
// name the controls numbered 1 and 2, and Esc in an editor it has seen a
// close of the editor's window.
bool IsStrayKey(const MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP && msg.message != WM_CHAR) return false;
  if (msg.wParam == VK_ESCAPE) return true;
  if (msg.wParam != VK_RETURN) return false;
  wchar_t name[8] = {};
  const bool edit = GetClassNameW(msg.hwnd, name, 8) > 0 && lstrcmpiW(name, L"Edit") == 0;
  return !edit || (GetWindowLongPtrW(msg.hwnd, GWL_STYLE) & ES_MULTILINE) == 0;
}

// Hands every pending message to its window. Keys in one of our windows go
// through the dialog manager first, so that Tab moves between the controls.
void DispatchPending() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) continue;  // the program decides when it ends
    if (IsStrayKey(msg)) continue;
    HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    if (root && GetClassLongPtrW(root, GCW_ATOM) == S().topWindowClass &&
        IsDialogMessageW(root, &msg)) {
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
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

namespace ui::toolkit {

bool Start(int& /*argc*/, char** /*argv*/) { return EnsureReady(); }

void Stop() {
  Win32State& s = S();
  DispatchPending();
  if (!s.ready) return;
  if (s.clipboardOwner) ::DestroyWindow(s.clipboardOwner);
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

Handle OpenMainWindow(int window, const std::string& title, int x, int y, int clientWidth,
                      int clientHeight) {
  // A title bar with the system menu and the close box; no sizing border,
  // no minimise or maximise box.
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
  RECT outer{0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&outer, style, FALSE, 0);
  return NewTopWindow(window, nullptr, style, title, x, y, outer.right - outer.left,
                      outer.bottom - outer.top);
}

Handle OpenOwnedWindow(int window, Handle owner, const std::string& title, int x, int y,
                       int clientWidth, int clientHeight) {
  // Without a frame the client area is the window; the owner keeps it above
  // itself.
  return NewTopWindow(window, H(owner), WS_POPUP, title, x, y, clientWidth, clientHeight);
}

void DestroyWindow(Handle window) { ::DestroyWindow(H(window)); }

Rect ClientRect(Handle window) {
  RECT client;
  GetClientRect(H(window), &client);
  POINT corner{0, 0};
  ClientToScreen(H(window), &corner);
  return {corner.x, corner.y, client.right - client.left, client.bottom - client.top};
}

// --- controls ------------------------------------------------------------------

Handle CreateControl(ControlKind kind, int control, Handle window, const Rect& rect,
                     const std::string& text) {
  const wchar_t* className = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  switch (kind) {
    case ControlKind::TextEditor:
      className = L"EDIT";
      style = WS_TABSTOP | WS_HSCROLL | WS_VSCROLL | ES_MULTILINE | ES_AUTOHSCROLL |
              ES_AUTOVSCROLL | ES_WANTRETURN | ES_NOHIDESEL;
      exStyle = WS_EX_CLIENTEDGE;
      break;
    case ControlKind::TextField:
      className = L"EDIT";
      style = WS_TABSTOP | ES_AUTOHSCROLL;
      exStyle = WS_EX_CLIENTEDGE;
      break;
    case ControlKind::Button:
      className = L"BUTTON";
      style = WS_TABSTOP | BS_PUSHBUTTON;
      break;
    case ControlKind::ImageView:
      className = kImageViewClass;
      break;
    default:
      return nullptr;
  }
  HWND hwnd = CreateWindowExW(exStyle, className, Cp1252ToWide(text).c_str(),
                              WS_CHILD | WS_VISIBLE | style, rect.x, rect.y, rect.width,
                              rect.height, H(window),
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(control)),
                              S().instance, nullptr);
  if (!hwnd) return nullptr;
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(S().font), FALSE);
  // 0: as much as the system holds (the default stops the user at 30000).
  if (kind == ControlKind::TextEditor) SendMessageW(hwnd, EM_SETLIMITTEXT, 0, 0);
  return hwnd;
}

void DestroyControl(Handle control) { ::DestroyWindow(H(control)); }

void MoveControl(Handle control, const Rect& rect) {
  MoveWindow(H(control), rect.x, rect.y, rect.width, rect.height, TRUE);
}

void SetText(Handle control, ControlKind, const std::string& text) {
  SetWindowTextW(H(control), Cp1252ToWide(text).c_str());
}

std::string Text(Handle control, ControlKind) { return Cp1252FromWide(WindowTextOf(H(control))); }

bool EditorIsEmpty(Handle editor) { return GetWindowTextLengthW(H(editor)) == 0; }

void AppendEditorText(Handle editor, const std::string& text) {
  // The replaced selection at the end scrolls the caret, and so the view,
  // to the new last line.
  const std::wstring wide = Cp1252ToWide(text);
  const int end = GetWindowTextLengthW(H(editor));
  SendMessageW(H(editor), EM_SETSEL, static_cast<WPARAM>(end), static_cast<LPARAM>(end));
  SendMessageW(H(editor), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(wide.c_str()));
}

void SetEnabled(Handle control, bool enabled) { EnableWindow(H(control), enabled ? TRUE : FALSE); }

void ShowPicture(Handle view, const platform::Image& image) {
  Picture* picture = PictureOf(H(view));
  if (!picture) return;
  const std::size_t stride = (static_cast<std::size_t>(image.width) * 3 + 3) & ~std::size_t{3};
  picture->width = image.width;
  picture->height = image.height;
  picture->bgr.assign(stride * static_cast<std::size_t>(image.height), 0);
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* from = image.rgb.data() + static_cast<std::size_t>(y) * image.width * 3;
    std::uint8_t* to = picture->bgr.data() + static_cast<std::size_t>(y) * stride;
    for (int x = 0; x < image.width; ++x) {
      to[3 * x] = from[3 * x + 2];
      to[3 * x + 1] = from[3 * x + 1];
      to[3 * x + 2] = from[3 * x];
    }
  }
  SetWindowPos(H(view), nullptr, 0, 0, image.width, image.height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(H(view), nullptr, FALSE);
}

// --- events --------------------------------------------------------------------

bool Pump(int milliseconds) {
  if (milliseconds != 0) {
    MsgWaitForMultipleObjectsEx(0, nullptr,
                                milliseconds == kForever ? INFINITE
                                                         : static_cast<DWORD>(milliseconds),
                                QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
  DispatchPending();
  return true;
}

// --- folder chooser and clipboard ---------------------------------------------

std::string ChooseFolder(const std::string& title, const std::string& startFolder,
                         Handle owner) {
  if (!EnsureReady() || !S().comStarted) return {};
  // The system's common item dialog picking folders: the user can browse, or
  // type a path into its name box and press Enter.
  ComPtr<IFileOpenDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(dialog.GetAddressOf())))) {
    return {};
  }
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
  dialog->SetTitle(Cp1252ToWide(title).c_str());
  if (!startFolder.empty()) {
    ComPtr<IShellItem> start;
    if (SUCCEEDED(SHCreateItemFromParsingName(NameToWide(startFolder).c_str(), nullptr,
                                              IID_PPV_ARGS(start.GetAddressOf())))) {
      dialog->SetFolder(start.Get());
    }
  }
  ComPtr<IShellItem> result;
  if (FAILED(dialog->Show(H(owner))) || FAILED(dialog->GetResult(result.GetAddressOf()))) {
    return {};
  }
  PWSTR path = nullptr;
  if (FAILED(result->GetDisplayName(SIGDN_FILESYSPATH, &path)) || !path) return {};
  std::string chosen = NameFromWide(path, std::wcslen(path));
  CoTaskMemFree(path);
  return chosen;
}

bool SetClipboardText(const std::string& text) {
  if (!EnsureReady() || !OpenClipboardPatiently()) return false;
  bool done = EmptyClipboard() != 0;
  // The bytes as they are, and their UTF-16 beside them so that a program
  // reading Unicode sees the Windows-1252 characters whatever code page the
  // system runs with.
  const std::string bytes = text.substr(0, text.find('\0'));
  const std::wstring wide = Cp1252ToWide(bytes);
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

}  // namespace ui::toolkit
