// Report views: the list data of the layer put into the widget in one go,
// once the current work is done.
#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>

#include "platform/qt/QtHostImpl.h"
#include "platform/qt/QtSupport.h"
#include "platform/qt/QtThreadWindows.h"
#include "platform/ui/ListCtrl.h"

void CQtHost::Impl::ScheduleList(WndNode* node) {
  dirtyLists.insert(node);
  if (flushPending) return;
  flushPending = true;
  // The idle timer is the host's own object: a flush still pending when the
  // host is destroyed is dropped with it.
  QTimer::singleShot(0, idle, [this] { host->Flush(); });
}

void CQtHost::Impl::RebuildList(WndNode* node) {
  auto* tree = qobject_cast<QTreeWidget*>(Widget(node));
  if (!tree || !node->list) return;
  const QSignalBlocker blocker(tree);
  const QSignalBlocker selection(tree->selectionModel());
  const QSignalBlocker scroll(tree->verticalScrollBar());
  ListData& data = *node->list;
  tree->clear();
  tree->setColumnCount(static_cast<int>(data.columns.size()));
  QStringList headings;
  for (const ListColumn& column : data.columns) headings << ToQt(column.heading);
  tree->setHeaderLabels(headings);
  for (size_t c = 0; c < data.columns.size(); ++c) tree->setColumnWidth(static_cast<int>(c), data.columns[c].width);
  QList<QTreeWidgetItem*> items;
  for (const ListRow& row : data.rows) {
    auto* item = new QTreeWidgetItem;
    for (size_t c = 0; c < data.columns.size(); ++c) {
      item->setText(static_cast<int>(c), c < row.texts.size() ? ToQt(row.texts[c]) : QString());
      const int format = data.columns[c].format;
      const Qt::Alignment align = format == LVCFMT_RIGHT    ? (Qt::AlignRight | Qt::AlignVCenter)
                                  : format == LVCFMT_CENTER ? Qt::Alignment(Qt::AlignCenter)
                                                            : (Qt::AlignLeft | Qt::AlignVCenter);
      item->setTextAlignment(static_cast<int>(c), align);
    }
    items << item;
  }
  tree->addTopLevelItems(items);
  for (int i = 0; i < items.size(); ++i) {
    const UINT state = data.rows[static_cast<size_t>(i)].state;
    if (state & LVIS_SELECTED) items[i]->setSelected(true);
    if (state & LVIS_FOCUSED) tree->setCurrentItem(items[i], 0, QItemSelectionModel::NoUpdate);
  }
  // The layer's hit test and paging use the view's real metrics.
  data.headerHeight = tree->header()->sizeHint().height();
  if (!items.isEmpty()) data.rowHeight = std::max(1, tree->visualItemRect(items.front()).height());
  if (data.topIndex >= 0 && data.topIndex < items.size()) tree->verticalScrollBar()->setValue(data.topIndex);
}

void CQtHost::Flush() {
  if (QtSupport::OffGuiThread()) return;
  if (m_threads && m_threads->Serving()) {
    m_threads->AfterServe([this] { Flush(); });
    return;
  }
  std::set<WndNode*> lists;
  lists.swap(m_impl->dirtyLists);
  m_impl->flushPending = false;
  for (WndNode* node : lists) {
    if (m_impl->Alive(node)) m_impl->RebuildList(node);
  }
}
