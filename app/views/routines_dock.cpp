/*
 * Fills a sortable table with a program's routines and turns a row picked in it into a signal that
 * carries the routine's byte address. Each row keeps that address as a number in its name cell,
 * and both the sorting and the jump read it from there, not from the text shown. A new program
 * rebuilds the rows and puts the filter's text to them again; filtering only hides rows, so
 * clearing the filter brings them back without the program.
 */
#include "app/views/routines_dock.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <array>

#include "analysis/routine_list.h"
#include "app/views/source_view.h"
#include "source/named_labels.h"

namespace {

// The header labels and the texts each row is built from follow this order.
enum Column { kName, kAddress, kBytes, kCallers };
constexpr int kAddressRole = Qt::UserRole;

// A number that sorts as one.
class RoutineRow : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  // Compared as text, 10 callers would sort before 9, and 10000h before 2000h; so these columns
  // compare numbers, and the name alone compares as text.
  bool operator<(const QTreeWidgetItem& other) const override {
    const int column = treeWidget() ? treeWidget()->sortColumn() : kName;
    if (column == kBytes || column == kCallers)
      return data(column, Qt::DisplayRole).toLongLong() < other.data(column, Qt::DisplayRole).toLongLong();
    if (column == kAddress) return data(kName, kAddressRole).toUInt() < other.data(kName, kAddressRole).toUInt();
    return QTreeWidgetItem::operator<(other);
  }
};

// The routine's name: the runtime's where it is one, else its label, the reader's name first.
QString NameOf(const p18dis::Program& program, p18dis::WordAddress start) {
  if (!program.NameAt(p18dis::ByteAddressOf(start))) {
    if (const p18dis::RuntimeFacts* runtime = program.RuntimeAt(start)) {
      return QString::fromLatin1(runtime->name.data(), static_cast<qsizetype>(runtime->name.size()));
    }
  }
  // The length comes from the end pointer WriteCodeLabel returns, not from a terminating zero.
  std::array<char, p18dis::kMostNameLength + p18dis::kMostLabelDigits + 4> label{};
  const char* end = p18dis::WriteCodeLabel(label.data(), program, start);
  return QString::fromLatin1(label.data(), static_cast<qsizetype>(end - label.data()));
}

}  // namespace

RoutinesDock::RoutinesDock(QWidget* parent)
    : QDockWidget(tr("Routines"), parent), filter_(new QLineEdit), list_(new QTreeWidget) {
  setObjectName(QStringLiteral("Routines1"));
  filter_->setObjectName(QStringLiteral("RoutineFilter1"));
  filter_->setPlaceholderText(tr("Filter by name"));
  filter_->setClearButtonEnabled(true);
  list_->setObjectName(QStringLiteral("RoutineList1"));
  list_->setHeaderLabels({tr("Name"), tr("Address"), tr("Bytes"), tr("Callers")});
  list_->setRootIsDecorated(false);
  list_->setSortingEnabled(true);
  list_->sortByColumn(kAddress, Qt::AscendingOrder);
  list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  auto* body = new QWidget;
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(filter_);
  layout->addWidget(list_);
  setWidget(body);
  connect(filter_, &QLineEdit::textChanged, this, &RoutinesDock::Filter);
  connect(list_, &QTreeWidget::itemActivated, this,
          [this](QTreeWidgetItem* item) { emit goTo(p18dis::ByteAddress(item->data(kName, kAddressRole).toUInt())); });
  // Enter in the filter goes to the first routine it leaves.
  connect(filter_, &QLineEdit::returnPressed, this, [this] {
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
      // Raising the list's own signal sends Enter down the same path as a double-click. Rows are
      // tried in the order sorted; with all of them hidden, nothing happens.
      if (!list_->topLevelItem(i)->isHidden()) return emit list_->itemActivated(list_->topLevelItem(i), kName);
    }
  });
  // Shown, it takes the keys in its filter.
  connect(toggleViewAction(), &QAction::triggered, this, [this](bool shown) {
    // Only the user's own use of the action raises triggered, so a dock shown by code leaves the
    // focus where it was.
    if (shown) filter_->setFocus();
  });
}

void RoutinesDock::Show(const p18dis::Program* program) {
  // With sorting off, the rows go in as they come and are sorted once, when it is turned on again
  // below.
  list_->setSortingEnabled(false);
  list_->clear();
  if (program) {
    QList<QTreeWidgetItem*> rows;
    for (const p18dis::RoutineEntry& routine : p18dis::RoutinesOf(*program)) {
      const std::uint32_t address = p18dis::ByteAddressOf(routine.start).Value();
      auto* row = new RoutineRow(QStringList{NameOf(*program, routine.start), AddressText(address),
                                             QString::number(routine.bytes), QString::number(routine.callers)});
      row->setData(kName, kAddressRole, address);
      for (const int column : {kAddress, kBytes, kCallers}) row->setTextAlignment(column, Qt::AlignRight);
      rows << row;
    }
    list_->addTopLevelItems(rows);
  }
  list_->setSortingEnabled(true);
  // New rows come in unhidden, whatever the filter holds.
  Filter(filter_->text());
}

void RoutinesDock::Filter(const QString& text) {
  for (int i = 0; i < list_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = list_->topLevelItem(i);
    row->setHidden(!row->text(kName).contains(text, Qt::CaseInsensitive));
  }
}
