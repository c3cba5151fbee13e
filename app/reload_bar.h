// A bar above the listing that says the listed file changed on disk and
// offers to list it again; it never lists anything by itself.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

class ReloadBar : public QWidget {
  Q_OBJECT

 public:
  explicit ReloadBar(QWidget* parent);

  // Shows the bar for `fileName`.
  void Show(const QString& fileName);

  QPushButton* reload() const { return reload_; }

 signals:
  void reloadRequested();

 private:
  QLabel* text_;
  QPushButton* reload_;
};
