#include <gtest/gtest.h>

#include "platform/raster.h"
#include "platform/ui_headless.h"

namespace {

class HeadlessUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::headless::Reset();
    platform::DeleteAllImages();
    ui::OpenMainWindow(0, "Main", 10, 20, 640, 480);
  }
  void TearDown() override { platform::DeleteAllImages(); }
};

// What the user types into a field, as a test scripts it.
TEST_F(HeadlessUiTest, TypedTextReplacesTheFieldsText) {
  ui::CreateTextField(20, 0, 1, 2, 30, 40, "6000");
  ui::headless::TypeText(20, "7000");
  EXPECT_EQ(ui::Text(20), "7000");
}

TEST_F(HeadlessUiTest, OwnedWindowKnowsItsOwner) {
  ui::OpenOwnedWindow(1, 0, "Screen 2 x 3", 1, 1, 2, 3);
  EXPECT_EQ(ui::headless::WindowOwner(1), 0);
  EXPECT_EQ(ui::headless::WindowOwner(0), -1);
}

TEST_F(HeadlessUiTest, ScriptedEventsComeInOrderThenTheWindowCloses) {
  ui::headless::QueueActivation(11);
  ui::headless::QueueClose(1);
  ui::headless::QueuePendingEvent({ui::EventKind::ControlActivated, 14, -1});
  EXPECT_EQ(ui::headless::QueuedEventCount(), 3);

  // A timed wait takes only what arrived while the program was busy.
  ui::Event e = ui::WaitEvent(100);
  EXPECT_EQ(e.kind, ui::EventKind::ControlActivated);
  EXPECT_EQ(e.control, 14);
  EXPECT_EQ(ui::WaitEvent(100).kind, ui::EventKind::None);

  e = ui::WaitEvent();
  EXPECT_EQ(e.kind, ui::EventKind::ControlActivated);
  EXPECT_EQ(e.control, 11);
  ui::RequestClose(0);  // queued at once, as a window system's close is
  e = ui::WaitEvent();
  EXPECT_EQ(e.kind, ui::EventKind::WindowClosed);
  EXPECT_EQ(e.window, 0);
  e = ui::WaitEvent();
  EXPECT_EQ(e.kind, ui::EventKind::WindowClosed);
  EXPECT_EQ(e.window, 1);

  // An empty script ends a run by closing the main window.
  e = ui::WaitEvent();
  EXPECT_EQ(e.kind, ui::EventKind::WindowClosed);
  EXPECT_EQ(e.window, 0);
  EXPECT_EQ(ui::headless::QueuedEventCount(), 0);
}

// The user acts on open windows only: with none open a wait without limit
// ends at once, and the script stays for the next window.
TEST_F(HeadlessUiTest, WithoutAWindowTheScriptWaits) {
  ui::CloseWindow(0);
  ui::headless::QueueActivation(11);
  const ui::Event e = ui::WaitEvent();
  EXPECT_EQ(e.kind, ui::EventKind::WindowClosed);
  EXPECT_EQ(e.window, 0);
  EXPECT_EQ(ui::headless::QueuedEventCount(), 1);
}

TEST_F(HeadlessUiTest, ChooserGivesTheScriptedAnswerAndRecordsTheCall) {
  EXPECT_EQ(ui::ChooseFolder("Pick", "/start/"), "");
  ui::headless::SetChooserAnswer("/hotlap/");
  EXPECT_EQ(ui::ChooseFolder("Hotlap folder", "/work/"), "/hotlap/");
  EXPECT_EQ(ui::headless::LastChooserTitle(), "Hotlap folder");
  EXPECT_EQ(ui::headless::LastChooserStart(), "/work/");
  EXPECT_EQ(ui::headless::ChooserCallCount(), 2);
}

TEST_F(HeadlessUiTest, ClipboardKeepsItsTextWhileUnavailable) {
  const std::string text = "chs=600x400&chd=t:\xE4\x80";
  EXPECT_TRUE(ui::SetClipboardText(text));
  ui::headless::SetClipboardAvailable(false);
  EXPECT_FALSE(ui::SetClipboardText("other"));
  EXPECT_EQ(ui::ClipboardText(), text);
}

TEST_F(HeadlessUiTest, ResetForgetsEverything) {
  ui::CreateButton(11, 0, 0, 0, 10, 10, "Load");
  ui::headless::QueueActivation(11);
  ui::headless::SetChooserAnswer("/x/");
  ui::SetClipboardText("clip");
  ui::headless::SetClipboardAvailable(false);
  ui::headless::Reset();
  EXPECT_FALSE(ui::WindowExists(0));
  EXPECT_FALSE(ui::ControlExists(11));
  EXPECT_EQ(ui::headless::QueuedEventCount(), 0);
  EXPECT_EQ(ui::ChooseFolder("t", "s"), "");
  EXPECT_EQ(ui::ClipboardText(), "");
  EXPECT_TRUE(ui::SetClipboardText("ok"));
  EXPECT_EQ(ui::ScreenDpi(), 96);
}

}  // namespace
