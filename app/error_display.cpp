#include "app/error_display.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

CommandFailure::CommandFailure(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

QString ApplicationTitle(const QString& programPath) {
  const QString name = QFileInfo(programPath).completeBaseName();
  return name.left(1) + name.mid(1).toLower();
}

QString WithFullStop(const QString& message) {
  if (!message.isEmpty() && message.back() > QLatin1Char('.')) return message + QLatin1Char('.');
  return message;
}

namespace {

void ShowFailure(QWidget* parent, const QString& message) {
  QMessageBox box(QMessageBox::Critical, ApplicationTitle(QCoreApplication::applicationFilePath()),
                  WithFullStop(message), QMessageBox::Ok, parent);
  box.exec();
}

}  // namespace

void RunCommand(QWidget* parent, const std::function<void()>& command) noexcept {
  try {
    command();
  } catch (const CommandFailure& failure) {
    ShowFailure(parent, failure.message());
  } catch (const std::exception& failure) {
    // The listing's messages are 8-bit text, one byte per character.
    ShowFailure(parent, QString::fromLatin1(failure.what()));
  } catch (...) {
    ShowFailure(parent, QStringLiteral("Unknown failure"));
  }
}

void ConnectCommand(QAction* action, QWidget* parent, std::function<void()> command) {
  QObject::connect(action, &QAction::triggered, parent,
                   [parent, command = std::move(command)] { RunCommand(parent, command); });
}
