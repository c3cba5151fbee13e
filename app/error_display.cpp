#include "app/error_display.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

#include "listing/listing_error.h"

CommandFailure::CommandFailure(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}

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
  } catch (const p18dis::ListingError& failure) {
    // The listing's messages are 8-bit text, one byte per character, and
    // may hold any byte of a malformed field.
    const std::string& message = failure.message();
    ShowFailure(parent, QString::fromLatin1(message.data(), static_cast<qsizetype>(message.size())));
  } catch (const std::exception& failure) {
    ShowFailure(parent, QString::fromLocal8Bit(failure.what()));
  } catch (...) {
    ShowFailure(parent, QCoreApplication::translate("RunCommand", "Unknown failure"));
  }
}

void ConnectCommand(QAction* action, QWidget* parent, std::function<void()> command) {
  QObject::connect(action, &QAction::triggered, parent,
                   [parent, command = std::move(command)] { RunCommand(parent, command); });
}
