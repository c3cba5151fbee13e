#include "app/command_gate.h"

#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "app/error_display.h"
#include "app/form_pump.h"

CommandGate::CommandGate(QWidget* window) : QObject(window), window_(window) {}

void CommandGate::Watch(FormPump* pump) {
  pumps_.push_back(pump);
  connect(pump, &FormPump::started, this, &CommandGate::changed);
  // After the window's own handlers of the end, which may start the next
  // making (a listing makes the source shown anew): the commands wait for that too.
  connect(pump, &FormPump::finished, this, [this] {
    emit changed();
    QTimer::singleShot(0, this, &CommandGate::RunWaiting);
  });
}

bool CommandGate::Making() const {
  return std::ranges::any_of(pumps_, [](const FormPump* pump) { return pump->Running(); });
}

QStringList CommandGate::Waiting() const {
  QStringList captions;
  for (const Held& waiting : waiting_) captions << waiting.caption;
  return captions;
}

void CommandGate::Run(WhileMaking rule, const QString& caption, std::function<void()> command) {
  if (rule == WhileMaking::Run || (!Making() && (waiting_.empty() || draining_))) {
    RunCommand(window_, command);
    return;
  }
  if (rule == WhileMaking::Stop) {
    // It goes before the commands that wait for a making to end: they wait
    // for the one it starts, not for the one it stops.
    const auto firstWaiting =
        std::ranges::find_if(waiting_, [](const Held& waiting) { return waiting.rule != WhileMaking::Stop; });
    waiting_.insert(firstWaiting, {rule, caption, std::move(command)});
    emit stopping();
    for (FormPump* pump : pumps_) pump->Cancel();
  } else {
    waiting_.push_back({rule, caption, std::move(command)});
  }
  emit changed();
  // Nothing may be under way at all: the commands before it wait for a turn of the loop.
  if (!Making()) QTimer::singleShot(0, this, &CommandGate::RunWaiting);
}

void CommandGate::RunWaiting() {
  if (draining_) return;
  draining_ = true;
  while (!Making() && !waiting_.empty()) {
    const Held next = std::move(waiting_.front());
    waiting_.pop_front();
    RunCommand(window_, next.command);
  }
  draining_ = false;
  emit changed();
}
