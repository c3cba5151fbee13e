#include "app/label_navigator.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QShortcut>
#include <QTimer>
#include <QToolTip>

#include "decoder/text_format.h"

namespace {

constexpr std::size_t kMostSteps = 100;
const QColor kLandingColour(0x1F, 0x4E, 0x79);

const QRegularExpression& LabelPattern() {
  static const QRegularExpression pattern(
      QString::fromLatin1(p18dis::kLabelPrefix.data(), static_cast<qsizetype>(p18dis::kLabelPrefix.size())) +
      QStringLiteral("[0-9A-F]{4,8}\\b"));
  return pattern;
}

void Remember(std::vector<QTextCursor>& steps, const QTextCursor& place) {
  steps.push_back(place);
  if (steps.size() > kMostSteps) steps.erase(steps.begin());
}

}  // namespace

LabelNavigator::LabelNavigator(QPlainTextEdit* view) : QObject(view), view_(view), landing_(new QTimer(this)) {
  landing_->setSingleShot(true);
  landing_->setInterval(kLandingShownMs);
  connect(landing_, &QTimer::timeout, this, [this] { view_->setExtraSelections({}); });
  view_->viewport()->installEventFilter(this);
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(view_, &QWidget::customContextMenuRequested, this, &LabelNavigator::ShowContextMenu);
  const auto shortcut = [this](const QKeySequence& keys, void (LabelNavigator::*step)()) {
    auto* key = new QShortcut(keys, view_, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(key, &QShortcut::activated, this, step);
  };
  shortcut(QKeySequence(Qt::Key_F12), &LabelNavigator::FollowCursorLabel);
  shortcut(QKeySequence(Qt::ALT | Qt::Key_Left), &LabelNavigator::GoBack);
  shortcut(QKeySequence(Qt::ALT | Qt::Key_Right), &LabelNavigator::GoForward);
}

QString LabelNavigator::TargetLabelAt(const QTextCursor& cursor) {
  const QString line = cursor.block().text();
  const int column = cursor.positionInBlock();
  QString target;
  auto matches = LabelPattern().globalMatch(line);
  while (matches.hasNext()) {
    const auto match = matches.next();
    if (match.capturedStart() == 0 && line.mid(match.capturedEnd(), 1) == QLatin1String("\t")) continue;  // its own
    if (match.capturedStart() <= column && column <= match.capturedEnd()) return match.captured();
    if (target.isEmpty()) target = match.captured();
  }
  return target;
}

QTextBlock LabelNavigator::LineOf(const QString& label) const {
  const QString start = label + QLatin1Char('\t');
  for (QTextBlock block = view_->document()->begin(); block.isValid(); block = block.next()) {
    if (block.text().startsWith(start)) return block;
  }
  return {};
}

bool LabelNavigator::FollowLabelAt(const QTextCursor& cursor) {
  const QString label = TargetLabelAt(cursor);
  if (label.isEmpty()) return false;
  const QTextBlock line = LineOf(label);
  if (!line.isValid()) {
    Notify(tr("%1 is not in this listing").arg(label));
    return false;
  }
  Remember(back_, cursor);
  forward_.clear();
  MoveTo(QTextCursor(line));
  return true;
}

void LabelNavigator::FollowCursorLabel() { FollowLabelAt(view_->textCursor()); }

void LabelNavigator::GoBack() { Step(back_, forward_); }

void LabelNavigator::GoForward() { Step(forward_, back_); }

void LabelNavigator::Forget() {
  back_.clear();
  forward_.clear();
}

// Moves to the latest place of `from`, leaving the present one in `to`.
void LabelNavigator::Step(std::vector<QTextCursor>& from, std::vector<QTextCursor>& to) {
  if (from.empty()) return;
  Remember(to, view_->textCursor());
  const QTextCursor place = from.back();
  from.pop_back();
  MoveTo(place);
}

void LabelNavigator::MoveTo(const QTextCursor& place) {
  QTextCursor cursor(place);
  cursor.clearSelection();
  view_->setTextCursor(cursor);
  // The line goes to the middle of the view: above and below it, its context.
  view_->centerCursor();
  // And is marked for a moment, for the eye to find it.
  QTextEdit::ExtraSelection landed;
  landed.cursor = cursor;
  landed.format.setBackground(kLandingColour);
  landed.format.setProperty(QTextFormat::FullWidthSelection, true);
  view_->setExtraSelections({landed});
  landing_->start();
}

void LabelNavigator::Notify(const QString& notice) {
  const QRect cursor = view_->cursorRect();
  QToolTip::showText(view_->viewport()->mapToGlobal(cursor.bottomLeft()), notice, view_->viewport(), {}, 3000);
}

// The menu speaks of the line that was clicked, wherever the caret stands.
void LabelNavigator::ShowContextMenu(const QPoint& position) {
  QMenu* menu = view_->createStandardContextMenu(position);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const QTextCursor clicked = view_->cursorForPosition(position);
  const QString label = TargetLabelAt(clicked);
  if (!label.isEmpty()) {
    QAction* follow = new QAction(tr("Go to %1").arg(label), menu);
    follow->setObjectName(QStringLiteral("goToLabel"));
    connect(follow, &QAction::triggered, this, [this, clicked] { FollowLabelAt(clicked); });
    menu->insertAction(menu->actions().value(0), follow);
    menu->insertSeparator(menu->actions().value(1));
  }
  menu->popup(view_->viewport()->mapToGlobal(position));
}

bool LabelNavigator::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_->viewport() && event->type() == QEvent::MouseButtonRelease) {
    const auto* click = static_cast<QMouseEvent*>(event);
    if (click->button() == Qt::LeftButton && (click->modifiers() & Qt::ControlModifier)) {
      FollowLabelAt(view_->cursorForPosition(click->position().toPoint()));
    }
  }
  return QObject::eventFilter(watched, event);
}
