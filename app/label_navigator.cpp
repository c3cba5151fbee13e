/*
 * Moves a text view's caret between labels: to the one a line names, to a place typed in, and back
 * and forth through the places left. A pattern built from the scheme's prefixes and the names
 * given finds labels in a line, and the scheme's functions turn labels into addresses and
 * addresses into lines. A new jump saves where it came from and drops the forward history;
 * stepping moves places between the two histories. Both end in MoveTo, which marks the line, while
 * a place that is not found gives a short notice. Shortcuts, clicks and the menu's jump go through
 * Pass, so a gate, where set, decides when they run.
 */
#include "app/label_navigator.h"

#include <QAction>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QShortcut>
#include <QTimer>
#include <algorithm>

#include "app/document_text.h"
#include "base/labels.h"
#include "base/text_format.h"

namespace {

// The cap on each of the two histories; past it the oldest place goes.
constexpr std::size_t kMostSteps = 100;
const QColor kLandingColour(0x1F, 0x4E, 0x79);

// `prefixes` as a pattern's alternatives.
QString AlternativesOf(const QStringList& prefixes) {
  // Escaped, so that a dot or a plus in a name stands for itself in the pattern.
  QStringList escaped;
  for (const QString& prefix : prefixes) escaped << QRegularExpression::escape(prefix);
  return escaped.join(QLatin1Char('|'));
}

// A label of `prefixes` or one of `names`, and an offset from it as the notes write one.
QRegularExpression PatternOf(const QStringList& prefixes, const QStringList& names = {}) {
  // The lookarounds take names as whole words: "loop" is not found in "loop1". With no names the
  // branch is left out, since an empty alternative would match a bare "+5".
  const QString named =
      names.isEmpty() ? QString() : QStringLiteral("|(?<!\\w)(?:%1)(?!\\w)").arg(AlternativesOf(names));
  // The digits must be upper case, as LabelOf writes them. "L_3B06+2" is matched whole, and the
  // closing \b rejects "L_3B06x". The groups capture nothing, so Labels can wrap the pattern in a
  // group and read the label as capture 1.
  return QRegularExpression(
      QStringLiteral("(?:(?:%1)[0-9A-F]{4,8}%2)(?:\\+[0-9]+)?\\b").arg(AlternativesOf(prefixes), named));
}

// A place as notes name it, a label and how far on from it: "C_0040+6".
struct Place {
  QString label;
  qulonglong offset = 0;
  bool valid = true;  // no offset, or one of decimal digits
};

// "C_0040+6" gives the label "C_0040" and the offset 6. Without a plus the whole text is the
// label; "C_0040+" or "C_0040+x" comes back with valid false.
Place PlaceOf(const QString& text) {
  const qsizetype plus = text.indexOf(QLatin1Char('+'));
  if (plus < 0) return {text};
  bool valid = false;
  const qulonglong offset = text.mid(plus + 1).toULongLong(&valid, 10);
  return {text.left(plus), offset, valid};
}

// The places are cursors, which Qt shifts as the document changes, so a step still finds its line
// after text is added elsewhere.
void Remember(std::vector<QTextCursor>& steps, const QTextCursor& place) {
  steps.push_back(place);
  if (steps.size() > kMostSteps) steps.erase(steps.begin());
}

}  // namespace

LabelScheme ListingLabels() {
  const QString prefix = QString::fromLatin1(p18dis::kListingLabelPrefix.data(),
                                             static_cast<qsizetype>(p18dis::kListingLabelPrefix.size()));
  return {{prefix},
          LabelNavigator::tr("Label or word address, such as L_3B06 or 3B06:"),
          LabelNavigator::tr("listing"),
          LabelNavigator::tr("word address"),
          [prefix](qulonglong address) { return LabelNavigator::LabelOf(prefix, address); },
          [prefix](const LabelNavigator& labels, qulonglong address) {
            // An instruction of two words holds the address after its own.
            for (const qulonglong start : {address, address - 1}) {
              // For address 0 the subtraction wraps to the largest value, which ends the search
              // here. Otherwise 3B07 is looked up as L_3B07 and then as L_3B06.
              if (start > address) break;
              const QTextBlock line = labels.LineOf(LabelNavigator::LabelOf(prefix, start));
              if (line.isValid()) return line;
            }
            return QTextBlock();
          },
          [prefix](const QString& label) -> std::optional<qulonglong> {
            // The prefix is compared with its case, and all that follows must be hex: "L_3B06"
            // gives 0x3B06. Anything else stands for no address, and LineOfPlace then looks for
            // the label in the text itself.
            if (!label.startsWith(prefix)) return std::nullopt;
            bool isNumber = false;
            const qulonglong address = label.mid(prefix.size()).toULongLong(&isNumber, 16);
            return isNumber ? std::optional(address) : std::nullopt;
          }};
}

// PatternOf reads the member scheme_, the parameter being moved from by then. Members are
// initialised in the order the class declares them, so scheme_ has to be declared before pattern_.
LabelNavigator::LabelNavigator(QPlainTextEdit* view, const DocumentText* text, LabelScheme scheme)
    : QObject(view),
      view_(view),
      text_(text),
      scheme_(std::move(scheme)),
      pattern_(PatternOf(scheme_.prefixes)),
      landing_(new QTimer(this)),
      notice_(new QLabel(view->viewport())),
      noticeShown_(new QTimer(this)) {
  // Each landing starts the timer afresh, so a second jump soon after the first keeps its mark for
  // the full time.
  landing_->setSingleShot(true);
  landing_->setInterval(kLandingShownMs);
  // This clears all extra selections of the view, not just the landing mark.
  connect(landing_, &QTimer::timeout, this, [this] { view_->setExtraSelections({}); });
  notice_->setObjectName(QStringLiteral("notice"));
  notice_->setForegroundRole(QPalette::ToolTipText);
  notice_->setBackgroundRole(QPalette::ToolTipBase);
  notice_->setAutoFillBackground(true);
  notice_->setFrameShape(QFrame::Box);
  notice_->setMargin(3);
  notice_->hide();
  noticeShown_->setSingleShot(true);
  noticeShown_->setInterval(kNoticeShownMs);
  connect(noticeShown_, &QTimer::timeout, notice_, &QWidget::hide);
  view_->installEventFilter(this);
  // Two filters, because key presses arrive at the view and mouse events at its viewport.
  view_->viewport()->installEventFilter(this);
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(view_, &QWidget::customContextMenuRequested, this, &LabelNavigator::ShowContextMenu);
  // Anywhere in the window, so that the find bar's field passes them on.
  const auto shortcut = [this](const QKeySequence& keys, void (LabelNavigator::*step)()) {
    auto* key = new QShortcut(keys, view_, nullptr, nullptr, Qt::WindowShortcut);
    connect(key, &QShortcut::activated, this, [this, step] { Pass([this, step] { (this->*step)(); }); });
  };
  shortcut(QKeySequence(Qt::Key_F12), &LabelNavigator::FollowCursorLabel);
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_G), &LabelNavigator::GoToAsked);
  shortcut(QKeySequence(Qt::ALT | Qt::Key_Left), &LabelNavigator::GoBack);
  shortcut(QKeySequence(Qt::ALT | Qt::Key_Right), &LabelNavigator::GoForward);
  // The keyboard's way to the context menu, at the caret.
  auto* menuKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), view_, nullptr, nullptr, Qt::WidgetShortcut);
  // cursorRect is in viewport coordinates, as is the position customContextMenuRequested gives.
  connect(menuKey, &QShortcut::activated, this, [this] { ShowContextMenu(view_->cursorRect().center()); });
}

// A label touching the cursor, at either edge, wins; otherwise the first one on the line that is
// not the line's own. With the caret at the start of a line that opens with its own L_3B06 and
// names L_3C10 further on, the target is L_3C10. The result keeps any offset, such as "+2".
QString LabelNavigator::TargetLabelAt(const QTextCursor& cursor) const {
  const QString line = cursor.block().text();
  const int column = cursor.positionInBlock();
  QString target;
  auto matches = pattern_.globalMatch(line);
  while (matches.hasNext()) {
    const auto match = matches.next();
    // A label at column 0 that no tab or line end follows is part of the text, and so remains a
    // target.
    if (match.capturedStart() == 0 && OwnLabel(line) == match.captured()) continue;  // its own
    if (match.capturedStart() <= column && column <= match.capturedEnd()) return match.captured();
    if (target.isEmpty()) target = match.captured();
  }
  return target;
}

// Unlike TargetLabelAt, this counts the line's own label, drops the offset and gives nothing when
// no label touches the cursor.
QString LabelNavigator::LabelAt(const QTextCursor& cursor) const {
  const int column = cursor.positionInBlock();
  auto matches = pattern_.globalMatch(cursor.block().text());
  while (matches.hasNext()) {
    const auto match = matches.next();
    if (match.capturedStart() <= column && column <= match.capturedEnd()) return PlaceOf(match.captured()).label;
  }
  return {};
}

QString LabelNavigator::OwnLabel(const QString& line) const {
  // Anchored at column 0, so a label further along the line is never taken for its own.
  const auto match =
      pattern_.match(line, 0, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
  // A label stands before a tab, or alone on its line.
  if (!match.hasMatch() ||
      (match.capturedEnd() != line.size() && line.mid(match.capturedEnd(), 1) != QLatin1String("\t"))) {
    return {};
  }
  return match.captured();
}

QStringList LabelNavigator::Labels() const {
  const QRegularExpression lineStart(QStringLiteral("(?:^|\\n)(%1)(?:\\t|\\n|$)").arg(pattern_.pattern()));
  QStringList labels;
  auto matches = lineStart.globalMatch(text_->Text());
  while (matches.hasNext()) labels << matches.next().captured(1);
  // And the places the notes name further on from a label.
  const QRegularExpression further(
      QStringLiteral("(?:%1)[0-9A-F]{4,8}\\+[0-9]+\\b").arg(AlternativesOf(scheme_.prefixes)));
  for (auto places = further.globalMatch(text_->Text()); places.hasNext();) labels << places.next().captured();
  // A place can be named many times in the text, and the completer should offer it once.
  labels.removeDuplicates();
  return labels;
}

// In the listing "L_3B06+2" gives 0x3B08. There is no address when the offset is malformed, when
// the scheme has no addressOfLabel, or when that function does not know the label.
std::optional<qulonglong> LabelNavigator::AddressOfPlace(const QString& place) const {
  const Place parts = PlaceOf(place);
  if (!parts.valid || !scheme_.addressOfLabel) return std::nullopt;
  const std::optional<qulonglong> address = scheme_.addressOfLabel(parts.label);
  if (!address) return std::nullopt;
  return *address + parts.offset;
}

QTextBlock LabelNavigator::LineOfPlace(const QString& place) const {
  // Once the address is known the scheme's answer is final: an invalid line is not followed by a
  // search for the label.
  if (const std::optional<qulonglong> address = AddressOfPlace(place)) return scheme_.lineOfAddress(*this, *address);
  // A label the text carries that stands for no address it knows: its line.
  const Place parts = PlaceOf(place);
  // An offset needs an address to count from, so a label without one is found only by itself.
  return parts.offset == 0 ? LineOf(parts.label) : QTextBlock();
}

QString LabelNavigator::LabelOf(const QString& prefix, qulonglong address) {
  // At least four digits, more when needed: 0x40 becomes "0040" and 0x1F000 "1F000". Only the
  // digits are raised to upper case; the prefix stays as given, since LineOf looks for the exact
  // text.
  return prefix + QStringLiteral("%1").arg(address, 4, 16, QLatin1Char('0')).toUpper();
}

QTextBlock LabelNavigator::LineOf(const QString& label) const {
  // A label stands before a tab, or alone on its line (then the line below is its).
  qsizetype at = text_->LineStartingWith(label + QLatin1Char('\t'));
  // Searching with the character after the label keeps L_3B06 from finding the line of L_3B060.
  if (at < 0) at = text_->LineStartingWith(label + QLatin1Char('\n'));
  if (at < 0) return {};
  // The offset within text_ serves as a position in the document, so both must hold the same
  // characters.
  return view_->document()->findBlock(static_cast<int>(at));
}

bool LabelNavigator::FollowLabelAt(const QTextCursor& cursor) {
  const QString label = TargetLabelAt(cursor);
  if (label.isEmpty()) return false;
  const QTextBlock line = LineOfPlace(label);
  if (!line.isValid()) {
    Notify(tr("%1 is not in this %2").arg(label, scheme_.name));
    return false;
  }
  // Going back leads to the label that was followed, which after a menu choice need not be where
  // the caret stood.
  Jump(cursor, line);
  return true;
}

void LabelNavigator::Jump(const QTextCursor& from, const QTextBlock& line) {
  Remember(back_, from);
  // A new jump starts a new path, so the places stepped back from can no longer be reached by
  // going forward.
  forward_.clear();
  MoveTo(QTextCursor(line));
}

void LabelNavigator::FollowCursorLabel() { FollowLabelAt(view_->textCursor()); }

void LabelNavigator::GoToAsked() {
  QInputDialog asking(view_);
  asking.setWindowTitle(tr("Go To"));
  asking.setLabelText(scheme_.prompt);
  asking.setTextValue(QString());
  // The field completes the labels of the view.
  if (auto* field = asking.findChild<QLineEdit*>()) {
    // The field owns the completer, so it goes when the dialog does.
    auto* labels = new QCompleter(Labels(), field);
    labels->setCaseSensitivity(Qt::CaseInsensitive);
    field->setCompleter(labels);
  }
  if (asking.exec() == QDialog::Accepted) GoTo(asking.textValue());
}

bool LabelNavigator::GoTo(const QString& place) {
  const QString typed = place.trimmed();
  const Place parts = PlaceOf(typed);
  // A label, or a name of the reader's (one of hex digits too), names the
  // address it stands for; else the digits, with a label's prefix or
  // without, are the address.
  std::optional<qulonglong> address = AddressOfPlace(typed);
  QString named = typed;
  if (!address && parts.valid) {
    QString digits = parts.label;
    for (const QString& known : scheme_.prefixes) {
      if (!digits.startsWith(known, Qt::CaseInsensitive)) continue;
      digits.remove(0, known.size());
      // At most one prefix comes off, whatever its case: in the listing "l_3b06+2" leaves "3b06"
      // and, with the offset, means 0x3B08.
      break;
    }
    bool isNumber = false;
    const qulonglong number = digits.toULongLong(&isNumber, 16);
    // The same limit of eight digits as in the pattern.
    if (isNumber && digits.size() <= 8) {
      address = number + parts.offset;
      // A notice then shows the label's usual form, L_3B06 for a typed "3b06".
      named = scheme_.nameOfAddress(*address);
    }
  }
  if (!address) {
    Notify(tr("%1 is neither a label nor a %2").arg(typed, scheme_.addressKind));
    return false;
  }
  // Called without a check, unlike addressOfLabel, so a scheme has to supply this function.
  const QTextBlock line = scheme_.lineOfAddress(*this, *address);
  if (!line.isValid()) {
    Notify(tr("%1 is not in this %2").arg(named, scheme_.name));
    return false;
  }
  Jump(view_->textCursor(), line);
  return true;
}

void LabelNavigator::GoBack() { Step(back_, forward_); }

void LabelNavigator::GoForward() { Step(forward_, back_); }

void LabelNavigator::Forget() {
  // When a document is emptied Qt moves its cursors to the start, so steps saved before that would
  // no longer lead to their lines.
  back_.clear();
  forward_.clear();
}

// Moves to the latest place of `from`, leaving the present one in `to`.
void LabelNavigator::Step(std::vector<QTextCursor>& from, std::vector<QTextCursor>& to) {
  if (from.empty()) return;
  Remember(to, view_->textCursor());
  // Copied before pop_back, which destroys the element.
  const QTextCursor place = from.back();
  from.pop_back();
  MoveTo(place);
}

void LabelNavigator::MoveTo(const QTextCursor& place) {
  QTextCursor cursor(place);
  // A place saved while text was selected carries that selection; only its position is wanted
  // here.
  cursor.clearSelection();
  view_->setTextCursor(cursor);
  // The line goes to the middle of the view: above and below it, its context.
  view_->centerCursor();
  // And is marked for a moment, for the eye to find it.
  QTextEdit::ExtraSelection landed;
  landed.cursor = cursor;
  landed.format.setBackground(kLandingColour);
  // The cursor selects nothing, so without this property no background would be painted.
  landed.format.setProperty(QTextFormat::FullWidthSelection, true);
  view_->setExtraSelections({landed});
  landing_->start();
}

void LabelNavigator::Notify(const QString& notice) {
  notice_->setText(notice);
  // The size must fit the new text before the room left for it is worked out below.
  notice_->adjustSize();
  // Below the caret, kept inside the view.
  const QRect caret = view_->cursorRect();
  // In a view 300 wide a notice 120 wide leaves room for 180, so a caret at 250 puts it at 180. A
  // notice larger than the view makes this negative; the max with 0 below keeps the clamp's bounds
  // in order and the notice at the edge.
  const QSize room = view_->viewport()->size() - notice_->size();
  notice_->move(std::clamp(caret.left(), 0, std::max(0, room.width())),
                std::clamp(caret.bottom() + 1, 0, std::max(0, room.height())));
  notice_->raise();
  notice_->show();
  noticeShown_->start();
}

// The new names replace the earlier ones; an empty list leaves the prefixes alone.
void LabelNavigator::SetNames(const QStringList& names) { pattern_ = PatternOf(scheme_.prefixes, names); }

void LabelNavigator::Pass(std::function<void()> command) {
  // The gate takes the command over and may run it later, so commands capture their cursors by
  // value.
  if (gate_) gate_(std::move(command));
  else command();
}

// The menu speaks of the line that was clicked, wherever the caret stands.

void LabelNavigator::ShowContextMenu(const QPoint& position) {
  QMenu* menu = view_->createStandardContextMenu(position);
  // popup returns at once, so the menu has to outlive this call and delete itself when closed.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const QTextCursor clicked = view_->cursorForPosition(position);
  const QString label = TargetLabelAt(clicked);
  if (!label.isEmpty()) {
    QAction* follow = new QAction(tr("Go to %1").arg(label), menu);
    follow->setObjectName(QStringLiteral("goToLabel"));
    // The key that does the same from the caret, as menus show their keys.
    follow->setShortcut(QKeySequence(Qt::Key_F12));
    follow->setShortcutVisibleInContextMenu(true);
    connect(follow, &QAction::triggered, this, [this, clicked] { Pass([this, clicked] { FollowLabelAt(clicked); }); });
    // value(0) is null for an empty menu, and the action is then appended. After the insertion
    // value(1) is the first standard action, so the separator falls between the two.
    menu->insertAction(menu->actions().value(0), follow);
    menu->insertSeparator(menu->actions().value(1));
  }
  if (!menuActions_.isEmpty()) {
    menu->addSeparator();
    // The menu does not own these actions, so they survive its deletion and serve the next one.
    menu->addActions(menuActions_);
  }
  menu->popup(view_->viewport()->mapToGlobal(position));
}

bool LabelNavigator::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_ && event->type() == QEvent::KeyPress) notice_->hide();
  if (watched == view_->viewport() && event->type() == QEvent::MouseButtonRelease) {
    const auto* click = static_cast<QMouseEvent*>(event);
    if (click->button() == Qt::LeftButton && (click->modifiers() & Qt::ControlModifier)) {
      const QTextCursor clicked = view_->cursorForPosition(click->position().toPoint());
      Pass([this, clicked] { FollowLabelAt(clicked); });
    }
  }
  // Nothing is swallowed here: the view still handles the keys and clicks seen above.
  return QObject::eventFilter(watched, event);
}
