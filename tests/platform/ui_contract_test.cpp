// What every backend of ui.h does alike. This file is built into the test
// program of each backend (headless, Qt and Win32), so they cannot drift
// apart; what only one backend has (scripted events, real widgets, real
// windows) is tested beside it in ui_headless_test.cpp, ui_qt_test.cpp and
// ui_win32_test.cpp.
#include <gtest/gtest.h>

#include <string>

#include "platform/raster.h"
#include "platform/ui.h"

namespace {

class UiContract : public ::testing::Test {
 protected:
  void SetUp() override {
    Clear();
    ui::OpenMainWindow(0, "Main", 10, 20, 640, 480);
  }
  void TearDown() override { Clear(); }

  // Closes whatever a test left open and drops the events that caused.
  static void Clear() {
    ui::CloseWindow(1);
    ui::CloseWindow(0);
    while (ui::WaitEvent(0).kind != ui::EventKind::None) {
    }
    platform::DeleteAllImages();
  }
};

TEST_F(UiContract, EditorTextIsItsLinesJoinedWithCrLf) {
  ui::CreateTextEditor(5, 0, 0, 0, 300, 200);
  EXPECT_EQ(ui::Text(5), "");
  ui::AppendLine(5, "");
  ui::AppendLine(5, "1.: 4523 M\xFCller");
  ui::AppendLine(5, "");
  ui::AppendLine(5, "---");
  EXPECT_EQ(ui::Text(5), "\r\n1.: 4523 M\xFCller\r\n\r\n---");

  // After a clear there is no line left: an empty line appended is the only
  // one, and the next line follows it after one break.
  ui::ClearText(5);
  EXPECT_EQ(ui::Text(5), "");
  ui::AppendLine(5, "");
  EXPECT_EQ(ui::Text(5), "");
  ui::AppendLine(5, "x");
  EXPECT_EQ(ui::Text(5), "\r\nx");
}

TEST_F(UiContract, EditorSetTextSplitsAtEveryKindOfBreak) {
  ui::CreateTextEditor(5, 0, 0, 0, 100, 100);
  const struct {
    const char* in;
    const char* text;
  } cases[] = {
      {"a\r\nb", "a\r\nb"},
      {"a\nb\rc", "a\r\nb\r\nc"},
      {"a\r\nb\nc\r", "a\r\nb\r\nc\r\n"},  // a trailing break keeps an empty last line
      {"", ""},
  };
  for (const auto& c : cases) {
    ui::SetText(5, c.in);
    EXPECT_EQ(ui::Text(5), c.text) << c.in;
  }
  ui::SetText(5, "a\r\n");
  ui::AppendLine(5, "b");
  EXPECT_EQ(ui::Text(5), "a\r\n\r\nb");

  // Every byte but the line breaks comes back as it went in.
  std::string all;
  for (int b = 1; b < 256; ++b) {
    if (b != '\r' && b != '\n') all.push_back(static_cast<char>(b));
  }
  ui::SetText(5, all);
  EXPECT_EQ(ui::Text(5), all);
}

TEST_F(UiContract, FieldAndButtonHoldOneTextAndButtonsDisable) {
  ui::CreateTextField(20, 0, 1, 2, 30, 40, "6000");
  ui::CreateButton(11, 0, 5, 6, 70, 80, "Load");
  EXPECT_EQ(ui::Text(20), "6000");
  EXPECT_EQ(ui::Text(11), "Load");
  ui::SetText(20, "7000 \x80");
  ui::SetText(11, "Clip \x93");
  EXPECT_EQ(ui::Text(20), "7000 \x80");
  EXPECT_EQ(ui::Text(11), "Clip \x93");
  EXPECT_EQ(ui::KindOf(20), ui::ControlKind::TextField);
  EXPECT_EQ(ui::KindOf(11), ui::ControlKind::Button);
  EXPECT_EQ(ui::ControlRect(20), (ui::Rect{1, 2, 30, 40}));
  EXPECT_EQ(ui::ControlRect(11), (ui::Rect{5, 6, 70, 80}));
  EXPECT_EQ(ui::ControlWindow(11), 0);

  EXPECT_TRUE(ui::IsEnabled(11));
  ui::SetEnabled(11, false);
  EXPECT_FALSE(ui::IsEnabled(11));
  ui::SetEnabled(11, true);
  EXPECT_TRUE(ui::IsEnabled(11));
}

TEST_F(UiContract, NumbersAreReplacedMovedRemovedAndClosedWithTheirWindow) {
  EXPECT_EQ(ui::WindowTitle(0), "Main");
  EXPECT_EQ(ui::WindowClientRect(0).width, 640);
  EXPECT_EQ(ui::WindowClientRect(0).height, 480);

  ui::CreateButton(11, 0, 0, 0, 10, 10, "Load");
  ui::CreateTextEditor(11, 0, 1, 1, 20, 20);  // replaces the button
  EXPECT_EQ(ui::KindOf(11), ui::ControlKind::TextEditor);
  EXPECT_EQ(ui::Text(11), "");

  ui::MoveControl(11, 5, 10, 480, 628);
  EXPECT_EQ(ui::ControlRect(11), (ui::Rect{5, 10, 480, 628}));
  ui::RemoveControl(11);
  EXPECT_FALSE(ui::ControlExists(11));
  EXPECT_EQ(ui::KindOf(11), ui::ControlKind::None);
  EXPECT_EQ(ui::ControlWindow(11), -1);
  EXPECT_EQ(ui::ControlRect(11), ui::Rect{});
  // Operations on a missing number do nothing.
  ui::SetText(11, "x");
  ui::AppendLine(11, "x");
  EXPECT_EQ(ui::Text(11), "");

  ui::OpenOwnedWindow(1, 0, "Screen 2 x 3", 1, 1, 2, 3);
  ui::CreateImageView(100, 1, 0, 0, 2, 3);
  ui::CreateButton(14, 0, 0, 0, 10, 10, "Penalty");
  EXPECT_EQ(ui::WindowTitle(1), "Screen 2 x 3");
  EXPECT_EQ(ui::WindowClientRect(1), (ui::Rect{1, 1, 2, 3}));
  EXPECT_EQ(ui::ControlWindow(100), 1);

  ui::CloseWindow(1);
  EXPECT_FALSE(ui::WindowExists(1));
  EXPECT_FALSE(ui::ControlExists(100));
  EXPECT_TRUE(ui::ControlExists(14));
  EXPECT_EQ(ui::WindowTitle(1), "");

  // Closing the owner takes the owned window and its controls along.
  ui::OpenOwnedWindow(1, 0, "Screen 2 x 3", 1, 1, 2, 3);
  ui::CreateImageView(100, 1, 0, 0, 2, 3);
  ui::CloseWindow(0);
  EXPECT_FALSE(ui::WindowExists(1));
  EXPECT_FALSE(ui::ControlExists(100));
  EXPECT_FALSE(ui::ControlExists(14));
}

TEST_F(UiContract, ImageViewTakesTheImageSizeAndKeepsItsCorner) {
  ui::CreateImageView(3, 0, 5, 7, 480, 360);
  EXPECT_EQ(ui::ShownImage(3), -1);
  ui::ShowImage(3, 7);  // no such image: nothing changes
  EXPECT_EQ(ui::ShownImage(3), -1);
  EXPECT_EQ(ui::ControlRect(3), (ui::Rect{5, 7, 480, 360}));

  ASSERT_TRUE(platform::CreateImage(7, 120, 90));
  ui::ShowImage(3, 7);
  EXPECT_EQ(ui::ShownImage(3), 7);
  EXPECT_EQ(ui::ControlRect(3), (ui::Rect{5, 7, 120, 90}));
}

TEST_F(UiContract, RequestCloseReportsAClosedWindow) {
  ui::RequestClose(0);
  const ui::Event e = ui::WaitEvent();
  EXPECT_EQ(e.kind, ui::EventKind::WindowClosed);
  EXPECT_EQ(e.window, 0);
  EXPECT_TRUE(ui::WindowExists(0));  // only reported: the program decides
  EXPECT_EQ(ui::WaitEvent(0).kind, ui::EventKind::None);
}

TEST_F(UiContract, ClipboardRoundTripsWindows1252) {
  const std::string text = "chd=t:45.23,46.01&chl=M\xFCller|\x80";
  ASSERT_TRUE(ui::SetClipboardText(text));
  EXPECT_EQ(ui::ClipboardText(), text);
}

}  // namespace
