#include "app/reload_bar.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

ReloadBar::ReloadBar(QWidget* parent)
    : QWidget(parent), text_(new QLabel(this)), reload_(new QPushButton(tr("Reload"), this)) {
  setObjectName(QStringLiteral("reloadBar"));
  text_->setObjectName(QStringLiteral("reloadText"));
  reload_->setObjectName(QStringLiteral("reloadButton"));
  // The text takes what room is left and is cut to it: a long file name
  // never widens the window, nor stops it from being narrowed.
  text_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  text_->setMinimumWidth(0);
  auto* close = new QToolButton(this);
  close->setObjectName(QStringLiteral("reloadClose"));
  close->setText(QStringLiteral("\u2715"));
  close->setToolTip(tr("Keep the listing as it is"));
  close->setAutoRaise(true);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::ToolTipBase);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 2, 4, 2);
  layout->addWidget(text_, 1);
  layout->addWidget(reload_);
  layout->addWidget(close);

  connect(reload_, &QPushButton::clicked, this, [this] {
    hide();
    emit reloadRequested();
  });
  connect(close, &QToolButton::clicked, this, &QWidget::hide);
  hide();
}

void ReloadBar::ShowChanged(const QString& fileName) {
  Say(tr("%1 changed on disk. Reload lists it again; edits in the view are then lost.")
          .arg(QFileInfo(fileName).fileName()));
}

void ReloadBar::ShowDeleted(const QString& fileName) {
  Say(tr("%1 was deleted. The listing stays as it is; Reload lists the file once it is back.")
          .arg(QFileInfo(fileName).fileName()));
}

void ReloadBar::Say(const QString& message) {
  message_ = message;
  text_->setToolTip(message);
  show();
  Elide();
}

void ReloadBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Elide();
}

void ReloadBar::Elide() { text_->setText(text_->fontMetrics().elidedText(message_, Qt::ElideMiddle, text_->width())); }
