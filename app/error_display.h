// The desktop's way of reporting a failed command: every menu command runs
// through it, and a failure that escapes one is shown in a modal error box,
// so that no exception ever reaches Qt's event loop.
#pragma once

#include <QString>
#include <functional>
#include <stdexcept>

class QAction;
class QWidget;

// A failure whose message is already user-interface text, with a detail
// shown below it, such as where the fault lies.
class CommandFailure : public std::runtime_error {
 public:
  explicit CommandFailure(const QString& message, const QString& detail = {});
  const QString& message() const { return message_; }
  const QString& detail() const { return detail_; }

 private:
  QString message_;
  QString detail_;
};

namespace p18dis {
class InputError;
}

// A failure of the listing, or the source, of `fileName`, with the file
// (and the line of a malformed field) named below the message.
CommandFailure FailureIn(const QString& fileName, const p18dis::InputError& failure);

// The program file's base name with every character after the first in lower case.
QString ApplicationTitle(const QString& programPath);

// `message` with a full stop appended when its last character's code lies
// above that of the full stop.
QString WithFullStop(const QString& message);

// Runs `command`; a failure that escapes it is shown in the error box.
void RunCommand(QWidget* parent, const std::function<void()>& command) noexcept;

// Makes `command` the handler of `action`, run through RunCommand.
void ConnectCommand(QAction* action, QWidget* parent, std::function<void()> command);
