#include "app/file_drop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

FileDrop::FileDrop(std::function<void(const QString&)> open, QObject* parent)
    : QObject(parent), open_(std::move(open)) {}

std::optional<QString> FileDrop::SingleLocalFile(const QMimeData* data) {
  const QList<QUrl> urls = data->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return std::nullopt;
  return urls.front().toLocalFile();
}

bool FileDrop::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) {
    return QObject::eventFilter(watched, event);
  }
  auto* drop = static_cast<QDropEvent*>(event);
  // Plain text dragged within the view is the view's business.
  if (!drop->mimeData()->hasUrls()) return false;
  const std::optional<QString> file = SingleLocalFile(drop->mimeData());
  if (!file) {
    drop->ignore();
    return true;
  }
  drop->acceptProposedAction();
  // Listed once the drag is over: the source's drag must not wait for it,
  // nor for an error box it might raise.
  if (type == QEvent::Drop) QTimer::singleShot(0, this, [this, name = *file] { open_(name); });
  return true;
}
