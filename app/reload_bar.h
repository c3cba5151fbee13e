// A bar above the listing that says the listed file changed on disk, or was
// deleted, and offers to list it again; it never lists anything by itself.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

class ReloadBar : public QWidget {
  Q_OBJECT

 public:
  explicit ReloadBar(QWidget* parent);

  // Shows the bar for `fileName`, which changed on disk, or is gone.
  void ShowChanged(const QString& fileName);
  void ShowDeleted(const QString& fileName);

  QPushButton* reload() const { return reload_; }
  // What the bar says, whole, however little of it its width shows.
  QString message() const { return message_; }

 signals:
  void reloadRequested();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Say(const QString& message);
  void Elide();

  QString message_;
  QLabel* text_;
  QPushButton* reload_;
};
