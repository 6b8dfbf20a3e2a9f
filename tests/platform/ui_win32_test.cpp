// The Win32 toolkit with real windows (under Wine on Linux): how windows and
// controls are made, what an image view paints, and the user's actions
// arriving through WaitEvent. What every toolkit does alike is in
// ui_contract_test.cpp, built into the same program. The probes below look
// at the windows behind the numbers (ui_native.h) through the Win32 API, and
// act on them as the window system would, so that an action arrives through
// WaitEvent like the real thing.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/raster.h"
#include "platform/ui.h"
#include "platform/ui_native.h"

namespace {

HWND WindowHandle(int window) { return static_cast<HWND>(ui::NativeWindow(window)); }
HWND ControlHandle(int control) { return static_cast<HWND>(ui::NativeControl(control)); }

std::wstring Cp1252ToWide(const std::string& cp1252) {
  std::wstring out;
  for (const char c : cp1252) {
    out.push_back(static_cast<wchar_t>(platform::Cp1252CodePoint(static_cast<unsigned char>(c))));
  }
  return out;
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)); }

struct WindowLook {
  bool visible = false;
  bool titleBar = false;
  bool systemMenu = false;
  bool minimizeBox = false;
  bool maximizeBox = false;
  bool sizingBorder = false;
  bool popup = false;
  HWND owner = nullptr;
  ui::Rect outer;  // the whole window, in screen coordinates
};

WindowLook LookOf(int window) {
  WindowLook look;
  HWND hwnd = WindowHandle(window);
  if (!hwnd) return look;
  const DWORD style = StyleOf(hwnd);
  look.visible = IsWindowVisible(hwnd) != 0;
  look.titleBar = (style & WS_CAPTION) == WS_CAPTION;
  look.systemMenu = (style & WS_SYSMENU) != 0;
  look.minimizeBox = (style & WS_MINIMIZEBOX) != 0;
  look.maximizeBox = (style & WS_MAXIMIZEBOX) != 0;
  look.sizingBorder = (style & WS_THICKFRAME) != 0;
  look.popup = (style & WS_POPUP) != 0;
  look.owner = GetWindow(hwnd, GW_OWNER);
  RECT r;
  GetWindowRect(hwnd, &r);
  look.outer = {r.left, r.top, r.right - r.left, r.bottom - r.top};
  return look;
}

// Where the control's window is, in its parent's client area.
ui::Rect ChildRect(int control) {
  HWND hwnd = ControlHandle(control);
  RECT r;
  GetWindowRect(hwnd, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

struct EditLook {
  bool multiLine = false;
  bool wraps = false;  // lines break at the right edge
  bool horizontalScrollBar = false;
  bool verticalScrollBar = false;
  std::uint64_t textLimit = 0;  // characters the user may enter
};

EditLook EditLookOf(int control) {
  EditLook look;
  HWND hwnd = ControlHandle(control);
  const DWORD style = StyleOf(hwnd);
  look.multiLine = (style & ES_MULTILINE) != 0;
  // A multi-line edit control wraps unless it scrolls sideways.
  look.wraps = look.multiLine && (style & (ES_AUTOHSCROLL | WS_HSCROLL)) == 0;
  look.horizontalScrollBar = (style & WS_HSCROLL) != 0;
  look.verticalScrollBar = (style & WS_VSCROLL) != 0;
  look.textLimit = static_cast<std::uint64_t>(SendMessageW(hwnd, EM_GETLIMITTEXT, 0, 0));
  return look;
}

// The name of the font a control draws its text with.
std::wstring ControlFontName(int control) {
  auto* font = reinterpret_cast<HFONT>(SendMessageW(ControlHandle(control), WM_GETFONT, 0, 0));
  LOGFONTW logFont{};
  if (!font || !GetObjectW(font, sizeof(logFont), &logFont)) return {};
  return logFont.lfFaceName;
}

// The pixel an image view paints at (x, y) of its client area.
platform::Colour PaintedPixel(int control, int x, int y) {
  HWND hwnd = ControlHandle(control);
  RECT client;
  GetClientRect(hwnd, &client);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
  HGDIOBJ old = SelectObject(memory, bitmap);
  SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
  const COLORREF pixel = GetPixel(memory, x, y);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return platform::Rgb(GetRValue(pixel), GetGValue(pixel), GetBValue(pixel));
}

// A left click on the control: a button's click, or a press and release of
// the mouse in an image view.
void PostClick(int control) {
  HWND hwnd = ControlHandle(control);
  if (ui::KindOf(control) == ui::ControlKind::Button) {
    PostMessageW(hwnd, BM_CLICK, 0, 0);
  } else {
    PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
    PostMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
  }
}

// The close box's command.
void PostCloseBox(int window) { PostMessageW(WindowHandle(window), WM_SYSCOMMAND, SC_CLOSE, 0); }

// Replaces the selection of an edit control, as typing or pasting would.
void TypeUtf16(int control, const std::u16string& text) {
  const std::wstring wide(text.begin(), text.end());
  SendMessageW(ControlHandle(control), EM_REPLACESEL, TRUE,
               reinterpret_cast<LPARAM>(wide.c_str()));
}

// Watches, from the loop that is running (the folder chooser runs its own
// until answered; a thread timer is served by that loop), for a window of
// this process with a title to show, and closes it as its close box would.
class CloseWhenShown {
 public:
  CloseWhenShown(const std::string& title, HWND owner) : title_(Cp1252ToWide(title)), owner_(owner) {
    watch_ = this;
    timer_ = SetTimer(nullptr, 0, 10, Tick);
  }
  ~CloseWhenShown() {
    Stop();
    watch_ = nullptr;
  }
  // Whether it found its window (within ten seconds).
  bool found() const { return found_; }

 private:
  static bool OwnVisibleWindow(HWND hwnd) {
    DWORD process = 0;
    if (hwnd) GetWindowThreadProcessId(hwnd, &process);
    return hwnd && process == GetCurrentProcessId() && IsWindowVisible(hwnd);
  }

  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    CloseWhenShown* w = watch_;
    if (!w) return;
    HWND hwnd = FindWindowW(nullptr, w->title_.c_str());
    if (OwnVisibleWindow(hwnd)) {
      w->found_ = true;
      PostMessageW(hwnd, WM_CLOSE, 0, 0);
      w->Stop();
      return;
    }
    if (++w->ticks_ < 1000) return;
    // Not found under that title within ten seconds: whatever window the
    // owner owns is closed all the same, so that a failing test does not hang.
    EnumWindows(
        [](HWND window, LPARAM owner) -> BOOL {
          if (OwnVisibleWindow(window) && GetWindow(window, GW_OWNER) == reinterpret_cast<HWND>(owner)) {
            PostMessageW(window, WM_CLOSE, 0, 0);
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(w->owner_));
    w->Stop();
  }

  void Stop() {
    if (timer_ != 0) KillTimer(nullptr, timer_);
    timer_ = 0;
  }

  static inline CloseWhenShown* watch_ = nullptr;
  std::wstring title_;
  HWND owner_;
  UINT_PTR timer_ = 0;
  int ticks_ = 0;
  bool found_ = false;
};

class Win32Environment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "platform_win32_tests";
    static char* argv[] = {name, nullptr};
    ASSERT_TRUE(ui::Init(argc, argv));
    // Under Wine a window needs an X display; say so once instead of
    // failing every test.
    ui::OpenMainWindow(0, "Probe", 0, 0, 10, 10);
    const bool windows = ui::WindowExists(0);
    ui::CloseWindow(0);
    ASSERT_TRUE(windows) << "no window can be opened (under Wine: is DISPLAY set?)";
  }
  void TearDown() override { ui::Shutdown(); }
};

[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new Win32Environment);

class Win32UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::DeleteAllImages();
    ui::OpenMainWindow(0, "Hotlap Check", 30, 40, 640, 480);
  }
  void TearDown() override {
    ui::CloseWindow(1);
    ui::CloseWindow(0);
    while (ui::WaitEvent(0).kind != ui::EventKind::None) {
    }
    platform::DeleteAllImages();
  }
};

TEST_F(Win32UiTest, MainWindowHasATitleBarAndACloseBoxOnly) {
  const WindowLook look = LookOf(0);
  EXPECT_TRUE(look.visible);
  EXPECT_TRUE(look.titleBar);
  EXPECT_TRUE(look.systemMenu);
  EXPECT_FALSE(look.minimizeBox);
  EXPECT_FALSE(look.maximizeBox);
  EXPECT_FALSE(look.sizingBorder);
  EXPECT_FALSE(look.popup);
  EXPECT_EQ(look.owner, nullptr);
  // The outer corner where it was asked for, the client area of the asked
  // size inside the frame.
  EXPECT_EQ(look.outer.x, 30);
  EXPECT_EQ(look.outer.y, 40);
  const ui::Rect client = ui::WindowClientRect(0);
  EXPECT_EQ(client.width, 640);
  EXPECT_EQ(client.height, 480);
  EXPECT_GT(client.y, look.outer.y);  // below the title bar
  EXPECT_GE(client.x, look.outer.x);
  EXPECT_LE(client.x + client.width, look.outer.x + look.outer.width);
  EXPECT_LE(client.y + client.height, look.outer.y + look.outer.height);
}

TEST_F(Win32UiTest, OwnedWindowIsABorderlessPopupOfItsOwner) {
  ui::OpenOwnedWindow(1, 0, "Screen 200 x 100", 1, 1, 200, 100);
  const WindowLook look = LookOf(1);
  EXPECT_TRUE(look.visible);
  EXPECT_TRUE(look.popup);
  EXPECT_FALSE(look.titleBar);
  EXPECT_FALSE(look.sizingBorder);
  EXPECT_EQ(look.owner, WindowHandle(0));
  EXPECT_EQ(look.outer, (ui::Rect{1, 1, 200, 100}));
  EXPECT_EQ(ui::WindowClientRect(1), (ui::Rect{1, 1, 200, 100}));
  EXPECT_EQ(ui::WindowTitle(1), "Screen 200 x 100");
}

TEST_F(Win32UiTest, EditorScrollsBothWaysWithoutWrapAndFieldIsOneLine) {
  ui::CreateTextEditor(5, 0, 5, 370, 480, 195);
  ui::CreateTextField(20, 0, 620, 660, 80, 24, "6000");
  const EditLook editor = EditLookOf(5);
  EXPECT_TRUE(editor.multiLine);
  EXPECT_FALSE(editor.wraps);
  EXPECT_TRUE(editor.horizontalScrollBar);
  EXPECT_TRUE(editor.verticalScrollBar);
  EXPECT_GT(editor.textLimit, 65535u);  // the default would stop the user at 30000
  EXPECT_FALSE(EditLookOf(20).multiLine);
}

TEST_F(Win32UiTest, EditorHoldsALogFarLongerThanTheDefaultLimit) {
  // Appending goes through the selection, which the edit control's text
  // limit cuts: a season's log must not stop at the default 30 000.
  ui::CreateTextEditor(5, 0, 5, 370, 480, 195);
  std::string log;
  for (int i = 0; i < 3000; ++i) log += (i ? "\r\n" : "") + std::string(99, 'x');
  ui::SetText(5, log);  // 300 000 characters
  for (const char* line : {"1.: 4523 M\xFCller", "", "---"}) {
    ui::AppendLine(5, line);
    log += std::string("\r\n") + line;
  }
  const std::string text = ui::Text(5);
  EXPECT_EQ(text.size(), log.size());
  EXPECT_TRUE(text == log);  // a failure shows the tails only, not the whole log
  EXPECT_EQ(text.substr(text.size() > 60 ? text.size() - 60 : 0),
            log.substr(log.size() - 60));
}

TEST_F(Win32UiTest, EveryControlKindDrawsWithTheOneFontGivenIt) {
  ui::CreateTextEditor(5, 0, 0, 0, 100, 100);
  ui::CreateTextField(20, 0, 0, 110, 80, 24, "6000");
  ui::CreateButton(11, 0, 100, 110, 50, 24, "Load");
  const std::wstring font = ControlFontName(11);
  EXPECT_FALSE(font.empty());
  // A control never given a font draws with the bitmap font "System".
  EXPECT_NE(font, L"System");
  EXPECT_EQ(ControlFontName(5), font);
  EXPECT_EQ(ControlFontName(20), font);
}

TEST_F(Win32UiTest, ImageViewPaintsEveryPixelOfACopyAtItsSize) {
  // Odd widths: DIB rows are padded to 4 bytes, ours are not.
  const struct {
    int width;
    int height;
  } sizes[] = {{3, 2}, {5, 3}, {1, 4}, {4, 1}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    ASSERT_TRUE(platform::CreateImage(7, size.width, size.height));
    platform::BeginDrawing(7);
    for (int y = 0; y < size.height; ++y) {
      for (int x = 0; x < size.width; ++x) {
        platform::Plot(x, y, platform::Rgb(40 * x + 10, 60 * y + 5, 200 - 30 * x));
      }
    }
    platform::EndDrawing();
    ui::CreateImageView(3, 0, 5, 7, 480, 360);
    ui::ShowImage(3, 7);
    EXPECT_EQ(ChildRect(3), (ui::Rect{5, 7, size.width, size.height}));

    // The view shows the image as it was when shown, not as it is later.
    platform::BeginDrawing(7);
    platform::DrawBox(0, 0, size.width, size.height, platform::Rgb(1, 2, 3));
    platform::EndDrawing();
    for (int y = 0; y < size.height; ++y) {
      for (int x = 0; x < size.width; ++x) {
        EXPECT_EQ(PaintedPixel(3, x, y), platform::Rgb(40 * x + 10, 60 * y + 5, 200 - 30 * x))
            << "at " << x << ", " << y;
      }
    }
  }
}

TEST_F(Win32UiTest, UserActionsArriveThroughWaitEvent) {
  ui::OpenOwnedWindow(1, 0, "Screen 20 x 10", 1, 1, 20, 10);
  ui::CreateButton(11, 0, 510, 660, 50, 24, "Load");
  ui::CreateImageView(3, 0, 5, 5, 48, 36);
  ui::CreateImageView(100, 1, 0, 0, 20, 10);
  const struct {
    const char* what;
    void (*act)();
    ui::Event expected;
  } cases[] = {
      {"button", [] { PostClick(11); }, {ui::EventKind::ControlActivated, 11, -1}},
      {"image view", [] { PostClick(3); }, {ui::EventKind::ControlActivated, 3, -1}},
      {"owned view", [] { PostClick(100); }, {ui::EventKind::ControlActivated, 100, -1}},
      {"close box", [] { PostCloseBox(0); }, {ui::EventKind::WindowClosed, -1, 0}},
      {"owned close", [] { PostCloseBox(1); }, {ui::EventKind::WindowClosed, -1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    const ui::Event e = ui::WaitEvent();
    EXPECT_EQ(e.kind, c.expected.kind);
    EXPECT_EQ(e.control, c.expected.control);
    EXPECT_EQ(e.window, c.expected.window);
    EXPECT_EQ(ui::WaitEvent(0).kind, ui::EventKind::None);  // one event per action
  }
  // The close box only reported: the program decides.
  EXPECT_TRUE(ui::WindowExists(0));
  EXPECT_TRUE(ui::WindowExists(1));
}

// Enter and Esc are no click and no close, wherever the focus is: the dialog
// manager would make them commands naming the controls numbered 1 and 2.
// Enter in the editor is a line break.
TEST_F(Win32UiTest, EnterAndEscActivateNothing) {
  ui::CreateImageView(1, 0, 0, 0, 10, 10);
  ui::CreateButton(2, 0, 0, 20, 50, 24, "Load");
  ui::CreateTextEditor(3, 0, 100, 0, 200, 100);
  ui::CreateTextField(5, 0, 0, 80, 80, 24, "6000");
  for (const int control : {5, 2, 3}) {
    for (const WPARAM key : {VK_RETURN, VK_ESCAPE}) {
      SCOPED_TRACE("control " + std::to_string(control) + ", key " + std::to_string(key));
      SetFocus(ControlHandle(control));
      PostMessageW(ControlHandle(control), WM_KEYDOWN, key, 1);
      PostMessageW(ControlHandle(control), WM_KEYUP, key, 0xC0000001);
      EXPECT_EQ(ui::WaitEvent(50).kind, ui::EventKind::None);
    }
  }
  EXPECT_EQ(ui::Text(3), "\r\n");
  EXPECT_EQ(ui::Text(5), "6000");
}

TEST_F(Win32UiTest, WaitWithATimeLimitReturnsAtTheLimitOrAtTheEvent) {
  using Clock = std::chrono::steady_clock;
  auto start = Clock::now();
  EXPECT_EQ(ui::WaitEvent(100).kind, ui::EventKind::None);
  auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  EXPECT_GE(waited.count(), 80);  // the system tick is coarse
  EXPECT_LT(waited.count(), 2000);

  ui::CreateButton(11, 0, 510, 660, 50, 24, "Load");
  PostClick(11);
  start = Clock::now();
  EXPECT_EQ(ui::WaitEvent(5000).control, 11);
  waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  EXPECT_LT(waited.count(), 2000);
}

TEST_F(Win32UiTest, TypedCharactersReadAsWindows1252) {
  ui::CreateTextEditor(5, 0, 0, 0, 200, 100);
  ui::CreateTextField(20, 0, 0, 110, 80, 24, "");
  const struct {
    int control;
    std::u16string typed;
    const char* text;
  } cases[] = {
      {20, u"\u20AC 5", "\x80 5"},
      {20, u"J\u00F6rg \u0100", "J\xF6rg ?"},         // no Windows-1252 byte: '?'
      {20, u"a\U0001F600b", "a?b"},                   // a surrogate pair is one character
      {5, u"a\nb\rc\r\nd", "a\r\nb\r\nc\r\nd"},     // pasted breaks read as CR LF
      {5, u"\u201CM\u00FCller\u201D", "\x93M\xFCller\x94"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ui::ClearText(c.control);
    TypeUtf16(c.control, c.typed);
    EXPECT_EQ(ui::Text(c.control), c.text);
  }
}

TEST_F(Win32UiTest, ChooserShowsItsTitleAndGivesNothingWhenClosed) {
  for (const char* title : {"Directory", "Ordner w\xE4hlen \x80"}) {
    SCOPED_TRACE(title);
    const CloseWhenShown watch(title, WindowHandle(0));
    EXPECT_EQ(ui::ChooseFolder(title, platform::WorkingDirectory()), "");
    EXPECT_TRUE(watch.found());
  }
}

}  // namespace
