// The main window as every window test starts it: over settings of the
// test's own, emptied, with a decoder state of its own, shown on screen.
#pragma once

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QString>
#include <QTest>
#include <memory>

#include "app/main_window.h"
#include "decoder/decoder_state.h"
#include "support/test_support.h"
#include "window/modal_driver.h"
#include "window/settings_sandbox.h"

namespace p18dis::testing {

inline QString Demo() { return QString::fromStdString(SourcePath("examples/demo.hex").string()); }

class WindowUnderTest {
 public:
  // Shows a new window; false when it never appears. The modal driver's
  // runs wait for it to be idle.
  bool Start() {
    ClearSettings();
    state_ = std::make_unique<DecoderState>();
    form_ = std::make_unique<TForm1>(*state_);
    form_->show();
    ModalDriver::settled = [this] { return !form_ || form_->Idle(); };
    return QTest::qWaitForWindowExposed(form_.get());
  }
  // Replaces the window with that of the program's next run, over the settings this one left.
  void Restart() { form_ = std::make_unique<TForm1>(*state_); }
  void reset() {
    form_.reset();
    ModalDriver::settled = nullptr;
  }

  // Waits until the window makes nothing and no command waits: the
  // listing and the source it was asked for are whole.
  [[nodiscard]] bool Settle() const {
    return QTest::qWaitFor([this] { return form_->Idle(); }, kLongestWait);
  }
  // Lists `file` as File, Open does, and waits for the listing (and the source shown) to be whole.
  [[nodiscard]] bool List(const QString& file) const {
    form_->ListFile(file);
    return Settle();
  }

  TForm1* get() const { return form_.get(); }
  TForm1* operator->() const { return form_.get(); }

  // The window's widgets, menus and actions by the names it gives them.
  template <typename Widget>
  Widget* Named(const char* name) const {
    auto* found = form_->findChild<Widget*>(QLatin1String(name));
    if (!found) qFatal("the window has nothing called %s", name);
    return found;
  }
  QPlainTextEdit* Memo1() const { return Named<QPlainTextEdit>("Memo1"); }
  QAction* Action(const char* name) const { return Named<QAction>(name); }
  QMenu* Menu(const char* name) const { return Named<QMenu>(name); }

 private:
  std::unique_ptr<DecoderState> state_;
  std::unique_ptr<TForm1> form_;
};

}  // namespace p18dis::testing
