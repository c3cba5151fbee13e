/*
 * Turns exceptions that escape a command into a modal error box. ConnectCommand ties an action to
 * RunCommand, which picks the message and detail by exception type and passes them to ShowFailure.
 * FailureIn converts an InputError into a CommandFailure that also says where it happened, for the
 * caller to throw.
 */
#include "app/error_display.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include "base/input_error.h"

CommandFailure::CommandFailure(const QString& message, const QString& detail)
    : std::runtime_error(message.toStdString()), message_(message), detail_(detail) {}

namespace {

// The listing's messages are 8-bit text, one byte per character, and may
// hold any byte of a malformed field.
QString ListingMessage(const p18dis::InputError& failure) {
  const std::string& message = failure.message();
  return QString::fromLatin1(message.data(), static_cast<qsizetype>(message.size()));
}

}  // namespace

CommandFailure FailureIn(const QString& fileName, const p18dis::InputError& failure) {
  const QString file = QDir::toNativeSeparators(fileName);
  const QString where = failure.line() == 0
                            ? QCoreApplication::translate("FailureIn", "in %1").arg(file)
                            : QCoreApplication::translate("FailureIn", "in %1, line %2").arg(file).arg(failure.line());
  return CommandFailure(ListingMessage(failure), where);
}

QString ApplicationTitle(const QString& programPath) {
  // Drops the folder and the last suffix: /opt/LISTER.bin gives LISTER, and then Lister.
  const QString name = QFileInfo(programPath).completeBaseName();
  return name.left(1) + name.mid(1).toLower();
}

QString WithFullStop(const QString& message) {
  if (!message.isEmpty() && message.back() > QLatin1Char('.')) return message + QLatin1Char('.');
  return message;
}

namespace {

// Room beside a title for the window manager's buttons and icon.
constexpr int kTitleBarExtra = 160;

void ShowFailure(QWidget* parent, const QString& message, const QString& detail = {}) {
  const QString title = ApplicationTitle(QCoreApplication::applicationFilePath());
  QMessageBox box(QMessageBox::Critical, title, WithFullStop(message), QMessageBox::Ok, parent);
  box.setInformativeText(detail);
  // A message box is only as wide as its text; the title must show too.
  if (auto* layout = qobject_cast<QGridLayout*>(box.layout())) {
    const int width = box.fontMetrics().horizontalAdvance(title) + kTitleBarExtra;
    // A row of its own across all columns leaves the box's widgets where they are; the layout
    // takes ownership of the spacer.
    layout->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), layout->rowCount(), 0, 1,
                    layout->columnCount());
  }
  box.exec();
}

}  // namespace

void RunCommand(QWidget* parent, const std::function<void()>& command) noexcept {
  // Handlers run from the most specific type to the most general: CommandFailure is a
  // std::exception too, and caught there it would lose its detail. Being noexcept, the function
  // ends the program if showing the box itself throws.
  try {
    command();
  } catch (const CommandFailure& failure) {
    ShowFailure(parent, failure.message(), failure.detail());
  } catch (const p18dis::InputError& failure) {
    ShowFailure(parent, ListingMessage(failure));
  } catch (const std::exception& failure) {
    ShowFailure(parent, QString::fromLocal8Bit(failure.what()));
  } catch (...) {
    ShowFailure(parent, QCoreApplication::translate("RunCommand", "Unknown failure"));
  }
}

void ConnectCommand(QAction* action, QWidget* parent, std::function<void()> command) {
  // `parent` is also the connection's context object, so the connection goes when it is destroyed
  // and the captured pointer is not used afterwards.
  QObject::connect(action, &QAction::triggered, parent,
                   [parent, command = std::move(command)] { RunCommand(parent, command); });
}
