// The one way every command of the window comes in: menu entries and their
// keys, the view's context menu, a dropped file, a recent file, the reload
// bar's button, the routine list and the views' own keys. The gate knows
// whether a listing or a source is being made, and runs each command by its
// one rule: at once, once the making has ended, or once it has been stopped.
// So no command ever finds a worker under way that it would replace, and
// only one worker ever runs.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

class FormPump;
class QWidget;

// What a command does while the window makes a listing or a source.
enum class WhileMaking : std::uint8_t {
  Run,   // runs at once: it reads nothing the making writes (a dialog of its own, the About box)
  Wait,  // waits for the making to end: it reads what is made (Save As, the notes, Go To)
  Stop,  // stops the making, then runs: it makes something else (Open, Reload, a view, Exit)
};

class CommandGate : public QObject {
  Q_OBJECT

 public:
  // Failures of the commands show in an error box over `window`.
  explicit CommandGate(QWidget* window);

  // Watches `pump`, one of those that make the window's forms.
  void Watch(FormPump* pump);
  // Whether a watched pump is making a form.
  bool Making() const;
  // Nothing is being made, and no command waits.
  bool Idle() const { return !Making() && waiting_.empty(); }
  // The captions of the commands that wait, in their order.
  QStringList Waiting() const;

  // Runs `command`, called `caption` where it is said to wait, by `rule`;
  // a failure that escapes it shows in the error box.
  void Run(WhileMaking rule, const QString& caption, std::function<void()> command);

 signals:
  // A making started or ended, or a command started or stopped waiting.
  void changed();
  // The making under way is stopped for a command, which will make anew
  // what it replaces: a view keeps showing what it shows meanwhile.
  void stopping();

 private:
  // Runs the commands that wait, once nothing is being made.
  void RunWaiting();

  struct Held {
    WhileMaking rule;
    QString caption;
    std::function<void()> command;
  };
  QWidget* window_;
  std::vector<FormPump*> pumps_;
  std::deque<Held> waiting_;
  bool draining_ = false;  // the commands that waited are running
};
