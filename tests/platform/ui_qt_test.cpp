// The Qt backend under the offscreen platform: real widgets, no display.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/raster.h"
#include "platform/ui.h"
#include "platform/ui_native.h"
#include "testfiles/temp_dir.h"

namespace {

// Turns the handle that ui_native.h gives for a window or control number into the Qt widget behind
// it, so the tests can inspect and drive the real widgets directly.
QWidget* WindowWidget(int window) { return static_cast<QWidget*>(ui::NativeWindow(window)); }
QWidget* ControlWidget(int control) { return static_cast<QWidget*>(ui::NativeControl(control)); }

// Where the widget is, in its window's client area.
ui::Rect WidgetRect(int control) {
  // geometry() is relative to the parent widget, which is the window the control was created in.
  // That makes it comparable with the rectangle passed at creation.
  const QRect r = ControlWidget(control)->geometry();
  return {r.x(), r.y(), r.width(), r.height()};
}

// Runs once for the whole test program: ui::Init before the first test and ui::Shutdown after the
// last, so every test shares one application.
class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // Picks the offscreen platform only when none is set, so the tests run without a display but
    // can still be pointed at a real one. The variable must be set before Init starts Qt.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Kept static so they outlive SetUp. Qt's application object needs its argc and argv to stay
    // valid for as long as it lives.
    static int argc = 1;
    static char name[] = "platform_qt_tests";
    static char* argv[] = {name, nullptr};
    ASSERT_TRUE(ui::Init(argc, argv));
  }
  void TearDown() override { ui::Shutdown(); }
};

// Registered during static initialisation; gtest takes ownership of the environment. The variable
// only exists so that the call runs.
[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

class QtUiTest : public ::testing::Test {
 protected:
  // Each test starts with main window 0 open and no images.
  void SetUp() override {
    ui::OpenMainWindow(0, "Hotlap Check", 30, 40, 640, 480);
    platform::DeleteAllImages();
  }
  // The owned window is closed before its owner. Draining WaitEvent(0) until it returns None drops
  // the events the test left behind, so the next test starts with an empty queue.
  void TearDown() override {
    ui::CloseWindow(1);
    ui::CloseWindow(0);
    while (ui::WaitEvent(0).kind != ui::EventKind::None) {
    }
    platform::DeleteAllImages();
  }
};

TEST_F(QtUiTest, MainWindowHasAFixedClientSizeAndTheGivenTitle) {
  ASSERT_TRUE(ui::WindowExists(0));
  EXPECT_EQ(ui::WindowTitle(0), "Hotlap Check");
  const ui::Rect r = ui::WindowClientRect(0);
  EXPECT_EQ(r.width, 640);
  EXPECT_EQ(r.height, 480);

  QWidget* w = WindowWidget(0);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->minimumSize(), QSize(640, 480));
  EXPECT_EQ(w->maximumSize(), QSize(640, 480));
  // With the minimum and maximum size equal and no minimize or maximize button, only the close box
  // is offered.
  EXPECT_FALSE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(w->windowFlags() & Qt::WindowCloseButtonHint);
  // The outer corner is where it was asked for (offscreen draws no frame).
  EXPECT_EQ(w->frameGeometry().topLeft(), QPoint(30, 40));
}

TEST_F(QtUiTest, OwnedWindowIsBorderlessAndKeepsItsTitle) {
  ui::OpenOwnedWindow(1, 0, "Screen 1024 x 768", 1, 1, 200, 100);
  ui::CreateImageView(100, 1, 0, 0, 200, 100);
  QWidget* w = WindowWidget(1);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
  // The owned window is a child widget of the main window's widget, which ties it to its owner.
  EXPECT_EQ(w->parentWidget(), WindowWidget(0));
  EXPECT_EQ(ui::WindowTitle(1), "Screen 1024 x 768");
  EXPECT_EQ(ui::WindowClientRect(1), (ui::Rect{1, 1, 200, 100}));

  // Closing the owner takes the owned window and its controls along.
  ui::CloseWindow(0);
  EXPECT_FALSE(ui::WindowExists(1));
  EXPECT_FALSE(ui::ControlExists(100));
  // An unlimited wait must not block here. With no window open it has to end with WindowClosed at
  // once, or the test would hang.
  EXPECT_EQ(ui::WaitEvent().kind, ui::EventKind::WindowClosed);  // nothing left open
}

TEST_F(QtUiTest, ControlsSitAtClientCoordinatesAndMove) {
  ui::CreateTextEditor(5, 0, 500, 10, 480, 300);
  ui::CreateTextField(20, 0, 10, 450, 60, 20, "6000");
  ui::CreateButton(11, 0, 100, 450, 80, 25, "Load");
  // Control number 0 sits beside window number 0: controls and windows are numbered separately.
  ui::CreateImageView(0, 0, 5, 7, 480, 360);
  EXPECT_EQ(WidgetRect(5), (ui::Rect{500, 10, 480, 300}));
  EXPECT_EQ(WidgetRect(20), (ui::Rect{10, 450, 60, 20}));
  EXPECT_EQ(WidgetRect(11), (ui::Rect{100, 450, 80, 25}));
  EXPECT_EQ(WidgetRect(0), (ui::Rect{5, 7, 480, 360}));
  EXPECT_EQ(ui::KindOf(5), ui::ControlKind::TextEditor);
  EXPECT_EQ(ui::KindOf(0), ui::ControlKind::ImageView);
  EXPECT_EQ(ui::ControlWindow(11), 0);
  EXPECT_TRUE(ControlWidget(11)->isVisible());

  auto* editor = qobject_cast<QPlainTextEdit*>(ControlWidget(5));
  ASSERT_NE(editor, nullptr);
  // No wrapping and scroll bars that are always shown, so each appended line stays one line on
  // screen.
  EXPECT_EQ(editor->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_EQ(editor->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(editor->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

  ui::MoveControl(5, 5, 10, 480, 628);
  EXPECT_EQ(WidgetRect(5), (ui::Rect{5, 10, 480, 628}));

  // A new control under a used number replaces the old widget.
  ui::CreateButton(5, 0, 1, 2, 3, 4, "x");
  EXPECT_EQ(ui::KindOf(5), ui::ControlKind::Button);
  // The cast gives null because the editor widget was replaced by a new button widget, not
  // relabelled.
  EXPECT_EQ(qobject_cast<QPlainTextEdit*>(ControlWidget(5)), nullptr);
  ui::RemoveControl(5);
  EXPECT_FALSE(ui::ControlExists(5));
  EXPECT_EQ(ui::ControlRect(5), ui::Rect{});
}

TEST_F(QtUiTest, FieldAndButtonTextsAreWindows1252) {
  ui::CreateTextField(20, 0, 0, 0, 60, 20, "6000");
  ui::CreateButton(14, 0, 0, 30, 60, 20, "Penalty");
  EXPECT_EQ(ui::Text(20), "6000");
  auto* field = qobject_cast<QLineEdit*>(ControlWidget(20));
  ASSERT_NE(field, nullptr);
  // Setting the widget's text directly bypasses ui::SetText, as a user's typing would. Text must
  // then give U+20AC as byte 0x80 and U+00E9 as 0xE9.
  field->setText(QString::fromUtf8("\u20AC 12 \u00E9"));  // what the user typed
  EXPECT_EQ(ui::Text(20), "\x80 12 \xE9");
  ui::SetText(14, "Clip \x93");
  // Byte 0x93 is the left double quote U+201C in Windows-1252. The widget shows the Unicode
  // character, while ui::Text gives back the original byte.
  EXPECT_EQ(qobject_cast<QPushButton*>(ControlWidget(14))->text(),
            QString::fromUtf8("Clip \u201C"));
  EXPECT_EQ(ui::Text(14), "Clip \x93");
}

TEST_F(QtUiTest, ButtonClickQueuesAnActivationUnlessDisabled) {
  ui::CreateButton(11, 0, 0, 0, 80, 25, "Load");
  auto* button = qobject_cast<QPushButton*>(ControlWidget(11));
  ASSERT_NE(button, nullptr);

  ui::SetEnabled(11, false);
  EXPECT_FALSE(ui::IsEnabled(11));
  // QAbstractButton::click does nothing on a disabled button, so the 20 ms wait must come back
  // empty.
  button->click();
  EXPECT_EQ(ui::WaitEvent(20).kind, ui::EventKind::None);

  ui::SetEnabled(11, true);
  button->click();
  const ui::Event e = ui::WaitEvent();
  EXPECT_EQ(e.kind, ui::EventKind::ControlActivated);
  EXPECT_EQ(e.control, 11);
}

TEST_F(QtUiTest, CloseBoxOnlyReports) {
  QWidget* w = WindowWidget(0);
  // close() returns false when the close event is ignored. The backend reports it as WindowClosed
  // and leaves the window open.
  EXPECT_FALSE(w->close());  // the close box: refused, reported
  const ui::Event e = ui::WaitEvent();
  EXPECT_EQ(e.kind, ui::EventKind::WindowClosed);
  EXPECT_EQ(e.window, 0);
  EXPECT_TRUE(ui::WindowExists(0));
}

// The editor is a plain-text widget of one block a line.
TEST_F(QtUiTest, EditorLinesAreTheWidgetsBlocks) {
  ui::CreateTextEditor(5, 0, 0, 0, 300, 200);
  for (const char* line : {"", "1.: 4523 M\xFCller", "", "---"}) ui::AppendLine(5, line);
  // An empty QPlainTextEdit already holds one block. The first, empty line fills that block
  // instead of adding another, so four lines give 4 blocks, not 5.
  EXPECT_EQ(qobject_cast<QPlainTextEdit*>(ControlWidget(5))->blockCount(), 4);
}

TEST_F(QtUiTest, ImageViewTakesTheImageSizeAndReportsClicks) {
  ui::CreateImageView(3, 0, 10, 20, 480, 360);
  ui::ShowImage(3, 7);  // no such image: the view stays as it was
  EXPECT_EQ(ui::ShownImage(3), -1);
  EXPECT_EQ(WidgetRect(3), (ui::Rect{10, 20, 480, 360}));

  ASSERT_TRUE(platform::CreateImage(7, 33, 21));
  // Plots opposite corners: (0, 0) red and (32, 20) blue, the last pixel of a 33 x 21 image. The
  // unplotted pixel (1, 1) is expected black.
  platform::BeginDrawing(7);
  platform::Plot(0, 0, platform::Rgb(255, 0, 0));
  platform::Plot(32, 20, platform::Rgb(0, 0, 255));
  platform::EndDrawing();
  ui::ShowImage(3, 7);
  EXPECT_EQ(ui::ShownImage(3), 7);
  EXPECT_EQ(WidgetRect(3), (ui::Rect{10, 20, 33, 21}));

  // What the widget paints is the image, pixel for pixel, from its corner.
  QWidget* view = ControlWidget(3);
  // grab() renders the widget into a pixmap, which works without a display.
  const QImage shot = view->grab().toImage();
  EXPECT_EQ(shot.pixelColor(0, 0), QColor(255, 0, 0));
  EXPECT_EQ(shot.pixelColor(32, 20), QColor(0, 0, 255));
  EXPECT_EQ(shot.pixelColor(1, 1), QColor(0, 0, 0));

  // Only a press is sent, at (5, 5) inside the view, and no release; the press alone must queue
  // the activation.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), view->mapToGlobal(QPointF(5, 5)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view, &press);
  const ui::Event e = ui::WaitEvent();
  EXPECT_EQ(e.kind, ui::EventKind::ControlActivated);
  EXPECT_EQ(e.control, 3);
}

// Folder names go through the chooser as the file system's bytes: it opens
// at an accented start folder and answers with a path that lists.
TEST_F(QtUiTest, ChooserTakesAndGivesFolderNamesAsTheirBytes) {
  fixtures::TempDir dir;
  const std::string start = dir.MakeFolder("Saison J\u00F6rg");
  const std::string chosen = dir.MakeFolder("Saison J\u00F6rg/hotlap \u00DF\u0418");
  dir.WriteFile("Saison J\u00F6rg/hotlap \u00DF\u0418/01 J\u00FCrgen/x.trk", std::string("x"));

  // Answers the dialog once it shows, as a user would: into the folder, then
  // Choose. Gives up (rejecting whatever is modal) after two seconds.
  QString openedAt;
  QTimer answerer;
  int tries = 0;
  // The timer fires inside the modal loop that ChooseFolder runs, every 10 ms until it finds a
  // visible QFileDialog.
  QObject::connect(&answerer, &QTimer::timeout, [&] {
    QFileDialog* dialog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* d = qobject_cast<QFileDialog*>(w); d != nullptr && d->isVisible()) dialog = d;
    }
    if (dialog == nullptr) {
      // 200 ticks of 10 ms is about two seconds. Closing the modal widget then ends ChooseFolder,
      // so the test fails instead of hanging.
      if (++tries > 200 && QApplication::activeModalWidget() != nullptr) {
        QApplication::activeModalWidget()->close();
      }
      return;
    }
    answerer.stop();
    openedAt = dialog->directory().absolutePath();
    // decodeName turns the file system bytes of chosen into a QString; encodeName below does the
    // reverse for openedAt.
    dialog->setDirectory(QFile::decodeName(QByteArray::fromStdString(chosen)));
    static_cast<QDialog*>(dialog)->accept();  // public in QDialog, dispatched to the dialog
  });
  answerer.start(10);
  std::string answer = ui::ChooseFolder("Directory", start);
  // The dialog's path has no trailing slash, while start, as MakeFolder gave it, is compared with
  // one appended.
  EXPECT_EQ(QFile::encodeName(openedAt).toStdString() + "/", start);
  // The answer may come with or without a trailing slash; one is added only so it can be compared
  // with chosen.
  if (!answer.empty() && answer.back() != '/') answer.push_back('/');
  EXPECT_EQ(answer, chosen);
  std::vector<platform::FolderEntry> listing;
  // Listing the answer proves its bytes name a real folder. The single entry's accented name
  // checks that names round-trip as bytes.
  ASSERT_TRUE(platform::ListFolder(answer, listing));
  ASSERT_EQ(listing.size(), 1u);
  EXPECT_EQ(listing[0].name, "01 J\u00FCrgen");
}

// A second Init, as a second run in one process, deletes the widgets the
// first left open instead of forgetting them.
TEST_F(QtUiTest, InitDeletesTheWidgetsLeftOpen) {
  ui::OpenOwnedWindow(1, 0, "Screen 2 x 3", 1, 1, 2, 3);
  ui::CreateButton(11, 0, 0, 0, 80, 25, "Load");
  // A QPointer turns null when its widget is deleted, so it can observe the deletion without
  // dangling.
  const QPointer<QWidget> main = WindowWidget(0);
  const QPointer<QWidget> owned = WindowWidget(1);
  const QPointer<QWidget> button = ControlWidget(11);
  static int argc = 1;
  static char name[] = "platform_qt_tests";
  static char* argv[] = {name, nullptr};
  ASSERT_TRUE(ui::Init(argc, argv));
  // All three must be null: Init deleted both windows and the button, not only the main window.
  EXPECT_TRUE(main.isNull());
  EXPECT_TRUE(owned.isNull());
  EXPECT_TRUE(button.isNull());
  // The numbers are forgotten too, so TearDown's CloseWindow calls find nothing to close.
  EXPECT_FALSE(ui::WindowExists(0));
}

// A plain test without the fixture: the DPI needs no window open.
TEST(QtUiScreen, DpiIsThePrimaryScreens) {
  // qRound rounds to the nearest integer, so a logical DPI of 95.6 is expected as 96, matching
  // ScreenDpi's whole number.
  EXPECT_EQ(ui::ScreenDpi(),
            qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch()));
}

}  // namespace
