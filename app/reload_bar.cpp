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

void ReloadBar::Show(const QString& fileName) {
  text_->setText(tr("%1 changed on disk. Reload lists it again; edits in the view are then lost.")
                     .arg(QFileInfo(fileName).fileName()));
  show();
}
