// Drives the modal dialogs and message boxes that a menu command opens, the
// way a user would: each expected modal widget is handled in turn once it is up.
#pragma once

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

namespace p18dis::testing {

// The longest a test waits for the window to do what it was asked: far
// more than it takes on a busy machine, so that a hang fails the test.
inline constexpr int kLongestWait = 120000;

class ModalDriver {
 public:
  // What a run waits for once its command has returned, besides its
  // steps: the window idle, every command it started through. None: nothing.
  static inline std::function<bool()> settled;

  ModalDriver() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
  }

  // Handles the next modal widget of type `Widget` with `step`, which must close it.
  template <typename Widget>
  void Then(std::function<void(Widget*)> step) {
    steps_.push_back([step](QWidget* modal) {
      auto* widget = qobject_cast<Widget*>(modal);
      if (widget) step(widget);
      return widget != nullptr;
    });
  }

  // Runs `command` (which opens the modal widgets) and returns whether every
  // step ran and no other modal widget came up.
  bool Run(const std::function<void()>& command) {
    timer_.start();
    command();
    // The window runs what the command started on its own: the boxes it
    // shows then are handled as they come up.
    const bool settledInTime =
        QTest::qWaitFor([this] { return stuck_ || (steps_.empty() && (!settled || settled())); }, kLongestWait);
    timer_.stop();
    return settledInTime && steps_.empty() && !stuck_;
  }

 private:
  void Poll() {
    // A step that waits for events runs the timer again: it must not start over.
    if (busy_) return;
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) {
      waiting_.invalidate();
      return;
    }
    if (modal != handled_ && !steps_.empty()) {
      busy_ = true;
      const bool handled = steps_.front()(modal);
      busy_ = false;
      if (handled) {
        handled_ = modal;
        steps_.erase(steps_.begin());
        waiting_.invalidate();
        return;
      }
    }
    // A modal widget nobody expected, or one a step left open, would block
    // the test for ever: close it.
    if (!waiting_.isValid()) waiting_.start();
    if (waiting_.hasExpired(5000)) {
      stuck_ = true;
      waiting_.invalidate();
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
      else modal->close();
    }
  }

  QTimer timer_;
  std::vector<std::function<bool(QWidget*)>> steps_;
  QPointer<QWidget> handled_;
  QElapsedTimer waiting_;
  bool stuck_ = false;
  bool busy_ = false;
};

// What a message box showed before it was closed with OK.
struct SeenBox {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  QString detail;  // the informative text below the message
  int width = 0;
};

inline std::function<void(QMessageBox*)> RecordAndConfirm(SeenBox& seen) {
  return [&seen](QMessageBox* box) {
    seen = {box->windowTitle(), box->text(), box->icon(), box->standardButtons(), box->informativeText(), box->width()};
    box->button(QMessageBox::Ok)->click();
  };
}

// Types `name` into the file dialog's name field, as a user does, with the
// focus in it, and presses its accept button.
inline std::function<void(QFileDialog*)> ChooseFile(const QString& name) {
  return [name](QFileDialog* dialog) {
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    field->setFocus(Qt::OtherFocusReason);
    field->setText(name);
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    const auto accept =
        dialog->acceptMode() == QFileDialog::AcceptOpen ? QDialogButtonBox::Open : QDialogButtonBox::Save;
    buttons->button(accept)->click();
  };
}

inline void Cancel(QFileDialog* dialog) {
  dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Cancel)->click();
}

}  // namespace p18dis::testing
