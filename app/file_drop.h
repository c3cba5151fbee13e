// Dropping one local file on the window opens it; dropping several files,
// or anything that is not a local file, does nothing. Text dragged within
// the view keeps its usual behaviour.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QMimeData;

class FileDrop : public QObject {
  Q_OBJECT

 public:
  // Watches the widgets it is installed on; `open` is called with the file
  // once the drop has completed.
  FileDrop(std::function<void(const QString&)> open, QObject* parent);

  // The one local file `data` carries, if that is all it carries.
  static std::optional<QString> SingleLocalFile(const QMimeData* data);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void(const QString&)> open_;
};
