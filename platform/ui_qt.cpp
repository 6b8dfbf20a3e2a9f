// The Qt 6 Widgets toolkit of the UI layer, the one the program links on
// Linux. Qt's handlers never act on the program: they only queue an Event,
// which WaitEvent hands out while the program's own loop runs. Texts cross as
// Windows-1252 bytes and are shown through Unicode.
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/raster.h"
#include "platform/ui_toolkit.h"

namespace {

// A top-level window of the program. The close box (or the window system's
// close command) only reports; the program decides whether to close.
class TopWindow : public QWidget {
 public:
  TopWindow(int number, QWidget* owner, Qt::WindowFlags flags)
      : QWidget(owner, flags), number_(number) {}

 protected:
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    ui::internal::Queue(ui::Event{ui::EventKind::WindowClosed, -1, number_});
  }

 private:
  int number_;
};

// Paints its picture from the top-left corner at its own size; a left click
// is an activation.
class ImageView : public QWidget {
 public:
  ImageView(int number, QWidget* parent) : QWidget(parent), number_(number) {}
  void SetPixmap(const QPixmap& pixmap) {
    pixmap_ = pixmap;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (pixmap_.isNull()) return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, pixmap_);
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) {
      ui::internal::Queue(ui::Event{ui::EventKind::ControlActivated, number_, -1});
    }
    event->accept();
  }

 private:
  int number_;
  QPixmap pixmap_;
};

struct QtState {
  QApplication* app = nullptr;
  bool ownsApp = false;
  int argc = 0;
  std::vector<char*> argv;
};

QtState& S() {
  static QtState state;
  return state;
}

QString ToQt(const std::string& bytes) {
  return QString::fromUtf8(platform::Cp1252ToUtf8(bytes));
}

std::string FromQt(const QString& text) { return platform::Utf8ToCp1252(text.toStdString()); }

QWidget* W(ui::toolkit::Handle handle) { return static_cast<QWidget*>(handle); }

template <typename Widget>
Widget* As(ui::toolkit::Handle handle) {
  return static_cast<Widget*>(W(handle));
}

TopWindow* NewTopWindow(int window, QWidget* owner, Qt::WindowFlags flags,
                        const std::string& title, int x, int y, int clientWidth,
                        int clientHeight) {
  auto* widget = new TopWindow(window, owner, flags);
  widget->setWindowTitle(ToQt(title));
  widget->setFixedSize(clientWidth, clientHeight);
  // move() on a top-level places its frame, so (x, y) is the outer corner;
  // a moved window is not centred by Qt.
  widget->move(x, y);
  widget->show();
  return widget;
}

QWidget* NewControlWidget(ui::ControlKind kind, int control, QWidget* parent,
                          const std::string& text) {
  switch (kind) {
    case ui::ControlKind::TextEditor: {
      auto* editor = new QPlainTextEdit(parent);
      editor->setLineWrapMode(QPlainTextEdit::NoWrap);
      editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      editor->setMaximumBlockCount(0);  // no limit
      return editor;
    }
    case ui::ControlKind::TextField: {
      auto* field = new QLineEdit(parent);
      field->setMaxLength(32767);
      field->setText(ToQt(text));
      return field;
    }
    case ui::ControlKind::Button: {
      auto* button = new QPushButton(ToQt(text), parent);
      button->setAutoDefault(false);
      QObject::connect(button, &QPushButton::clicked, button, [control] {
        ui::internal::Queue(ui::Event{ui::EventKind::ControlActivated, control, -1});
      });
      return button;
    }
    case ui::ControlKind::ImageView:
      return new ImageView(control, parent);
    default:
      return nullptr;
  }
}

QPixmap PixmapOf(const platform::Image& image) {
  // QImage rows are padded to 4 bytes, ours are not: copy row by row.
  QImage q(image.width, image.height, QImage::Format_RGB888);
  const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 3;
  for (int y = 0; y < image.height; ++y) {
    std::memcpy(q.scanLine(y), image.rgb.data() + static_cast<std::size_t>(y) * rowBytes,
                rowBytes);
  }
  return QPixmap::fromImage(q);
}

}  // namespace

namespace ui::toolkit {

bool Start(int& argc, char** argv) {
  QtState& s = S();
  if (s.app) return true;
  if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    s.app = existing;
    return true;
  }
  // QApplication keeps references to argc and argv for its whole life; ours
  // are copies that live as long as the state does.
  static char fallbackName[] = "thc";
  s.argv.clear();
  for (int i = 0; argv && i < argc; ++i) s.argv.push_back(argv[i]);
  if (s.argv.empty()) s.argv.push_back(fallbackName);
  s.argc = static_cast<int>(s.argv.size());
  s.argv.push_back(nullptr);
  s.app = new QApplication(s.argc, s.argv.data());
  s.ownsApp = true;
  // The program decides when it ends; closing its last window is only an event.
  QApplication::setQuitOnLastWindowClosed(false);
  return true;
}

void Stop() {
  QtState& s = S();
  if (s.ownsApp) delete s.app;
  s.app = nullptr;
  s.ownsApp = false;
}

int ScreenDpi() {
  if (!QGuiApplication::instance()) return 96;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return 96;
  return static_cast<int>(std::lround(screen->logicalDotsPerInch()));
}

// --- windows -------------------------------------------------------------------

Handle OpenMainWindow(int window, const std::string& title, int x, int y, int clientWidth,
                      int clientHeight) {
  return NewTopWindow(window, nullptr,
                      Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint,
                      title, x, y, clientWidth, clientHeight);
}

Handle OpenOwnedWindow(int window, Handle owner, const std::string& title, int x, int y,
                       int clientWidth, int clientHeight) {
  // With the owner as parent the window stays above it; without a frame the
  // client area starts at (x, y).
  return NewTopWindow(window, W(owner), Qt::Window | Qt::FramelessWindowHint, title, x, y,
                      clientWidth, clientHeight);
}

void DestroyWindow(Handle window) {
  W(window)->hide();
  delete W(window);
}

Rect ClientRect(Handle window) {
  const QRect r = W(window)->geometry();  // a top-level's geometry is its client area
  return {r.x(), r.y(), r.width(), r.height()};
}

// --- controls ------------------------------------------------------------------

Handle CreateControl(ControlKind kind, int control, Handle window, const Rect& rect,
                     const std::string& text) {
  QWidget* widget = NewControlWidget(kind, control, W(window), text);
  if (!widget) return nullptr;
  widget->setGeometry(rect.x, rect.y, rect.width, rect.height);
  widget->show();  // children added to a shown window start hidden
  return widget;
}

void DestroyControl(Handle control) { delete W(control); }

void MoveControl(Handle control, const Rect& rect) {
  W(control)->setGeometry(rect.x, rect.y, rect.width, rect.height);
}

void SetText(Handle control, ControlKind kind, const std::string& text) {
  switch (kind) {
    case ControlKind::TextEditor:
      // A document splits its blocks at CR LF.
      As<QPlainTextEdit>(control)->setPlainText(ToQt(text));
      break;
    case ControlKind::TextField:
      As<QLineEdit>(control)->setText(ToQt(text));
      break;
    case ControlKind::Button:
      As<QPushButton>(control)->setText(ToQt(text));
      break;
    default:
      break;
  }
}

std::string Text(Handle control, ControlKind kind) {
  switch (kind) {
    case ControlKind::TextEditor: {
      // toRawText keeps every character as typed (toPlainText would turn the
      // no-break space 0xA0 into a space); blocks are split by U+2029, and
      // Shift+Enter leaves a U+2028 inside a block: both are line breaks.
      QString raw = As<QPlainTextEdit>(control)->document()->toRawText();
      raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
      raw.replace(QChar::LineSeparator, QLatin1Char('\n'));
      return FromQt(raw);
    }
    case ControlKind::TextField:
      return FromQt(As<QLineEdit>(control)->text());
    case ControlKind::Button:
      return FromQt(As<QPushButton>(control)->text());
    default:
      return {};
  }
}

bool EditorIsEmpty(Handle editor) { return As<QPlainTextEdit>(editor)->document()->isEmpty(); }

void AppendEditorText(Handle editor, const std::string& text) {
  auto* edit = As<QPlainTextEdit>(editor);
  QScrollBar* bar = edit->verticalScrollBar();
  const bool atBottom = bar->value() == bar->maximum();
  QTextCursor cursor(edit->document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(ToQt(text));  // a new block at each CR LF
  if (atBottom) bar->setValue(bar->maximum());
}

void SetEnabled(Handle control, bool enabled) { W(control)->setEnabled(enabled); }

void ShowPicture(Handle view, const platform::Image& image) {
  As<ImageView>(view)->SetPixmap(PixmapOf(image));
  W(view)->resize(image.width, image.height);
}

// --- events --------------------------------------------------------------------

bool Pump(int milliseconds) {
  if (!S().app) return false;
  if (milliseconds == 0) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return true;
  }
  // The timer wakes the wait at its end when the window system stays quiet.
  QTimer wake;
  wake.setSingleShot(true);
  if (milliseconds > 0) wake.start(milliseconds);
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  return true;
}

// --- folder chooser and clipboard ---------------------------------------------

std::string ChooseFolder(const std::string& title, const std::string& startFolder,
                         Handle owner) {
  if (!S().app) return {};
  // Qt's own dialog (not the platform's): its directory line has the focus
  // when it opens, so the user can type a path and press Enter. Folders are
  // names, not texts: they go in and come out as the file system's bytes.
  QFileDialog dialog(W(owner), ToQt(title),
                     QFile::decodeName(QByteArray::fromStdString(startFolder)));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return {};
  return QFile::encodeName(chosen.front()).toStdString();
}

bool SetClipboardText(const std::string& text) {
  if (!S().app) return false;
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return false;
  clipboard->setText(ToQt(text));
  return true;
}

std::string ClipboardText() {
  if (!S().app) return {};
  QClipboard* clipboard = QGuiApplication::clipboard();
  return clipboard ? FromQt(clipboard->text()) : std::string();
}

}  // namespace ui::toolkit
