// The Win32 backend with real windows (under Wine on Linux): how windows and
// controls are made, what an image view paints, and the user's actions
// arriving through WaitEvent. What every backend does alike is in
// ui_contract_test.cpp, built into the same program.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/files.h"
#include "platform/raster.h"
#include "platform/ui.h"
#include "platform/ui_win32_testing.h"

namespace {

namespace wt = ui::win32_testing;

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
  const wt::WindowLook look = wt::LookOf(0);
  EXPECT_TRUE(look.visible);
  EXPECT_TRUE(look.titleBar);
  EXPECT_TRUE(look.systemMenu);
  EXPECT_FALSE(look.minimizeBox);
  EXPECT_FALSE(look.maximizeBox);
  EXPECT_FALSE(look.sizingBorder);
  EXPECT_FALSE(look.popup);
  EXPECT_EQ(look.owner, -1);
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
  const wt::WindowLook look = wt::LookOf(1);
  EXPECT_TRUE(look.visible);
  EXPECT_TRUE(look.popup);
  EXPECT_FALSE(look.titleBar);
  EXPECT_FALSE(look.sizingBorder);
  EXPECT_EQ(look.owner, 0);
  EXPECT_EQ(look.outer, (ui::Rect{1, 1, 200, 100}));
  EXPECT_EQ(ui::WindowClientRect(1), (ui::Rect{1, 1, 200, 100}));
  EXPECT_EQ(ui::WindowTitle(1), "Screen 200 x 100");
}

TEST_F(Win32UiTest, EditorScrollsBothWaysWithoutWrapAndFieldIsOneLine) {
  ui::CreateTextEditor(5, 0, 5, 370, 480, 195);
  ui::CreateTextField(20, 0, 620, 660, 80, 24, "6000");
  const wt::EditLook editor = wt::EditLookOf(5);
  EXPECT_TRUE(editor.multiLine);
  EXPECT_FALSE(editor.wraps);
  EXPECT_TRUE(editor.horizontalScrollBar);
  EXPECT_TRUE(editor.verticalScrollBar);
  EXPECT_GT(editor.textLimit, 65535u);  // the default would stop the user at 30000
  EXPECT_FALSE(wt::EditLookOf(20).multiLine);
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
  const std::string font = wt::ControlFontName(11);
  EXPECT_FALSE(font.empty());
  // A control never given a font draws with the bitmap font "System".
  EXPECT_NE(font, "System");
  EXPECT_EQ(wt::ControlFontName(5), font);
  EXPECT_EQ(wt::ControlFontName(20), font);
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
    EXPECT_EQ(ui::ControlRect(3), (ui::Rect{5, 7, size.width, size.height}));

    // The view shows the image as it was when shown, not as it is later.
    platform::BeginDrawing(7);
    platform::DrawBox(0, 0, size.width, size.height, platform::Rgb(1, 2, 3));
    platform::EndDrawing();
    for (int y = 0; y < size.height; ++y) {
      for (int x = 0; x < size.width; ++x) {
        EXPECT_EQ(wt::PaintedPixel(3, x, y), platform::Rgb(40 * x + 10, 60 * y + 5, 200 - 30 * x))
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
      {"button", [] { wt::PostClick(11); }, {ui::EventKind::ControlActivated, 11, -1}},
      {"image view", [] { wt::PostClick(3); }, {ui::EventKind::ControlActivated, 3, -1}},
      {"owned view", [] { wt::PostClick(100); }, {ui::EventKind::ControlActivated, 100, -1}},
      {"close box", [] { wt::PostCloseBox(0); }, {ui::EventKind::WindowClosed, -1, 0}},
      {"owned close", [] { wt::PostCloseBox(1); }, {ui::EventKind::WindowClosed, -1, 1}},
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

TEST_F(Win32UiTest, WaitWithATimeLimitReturnsAtTheLimitOrAtTheEvent) {
  using Clock = std::chrono::steady_clock;
  auto start = Clock::now();
  EXPECT_EQ(ui::WaitEvent(100).kind, ui::EventKind::None);
  auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  EXPECT_GE(waited.count(), 80);  // the system tick is coarse
  EXPECT_LT(waited.count(), 2000);

  ui::CreateButton(11, 0, 510, 660, 50, 24, "Load");
  wt::PostClick(11);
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
    wt::TypeUtf16(c.control, c.typed);
    EXPECT_EQ(ui::Text(c.control), c.text);
  }
}

TEST_F(Win32UiTest, ChooserShowsItsTitleAndGivesNothingWhenClosed) {
  for (const char* title : {"Directory", "Ordner w\xE4hlen \x80"}) {
    SCOPED_TRACE(title);
    wt::CloseWindowWhenShown(title);
    EXPECT_EQ(ui::ChooseFolder(title, platform::WorkingDirectory()), "");
    EXPECT_TRUE(wt::ClosedWindowWasShown());
  }
}

}  // namespace
