// Report views: the list data of the layer put into the widget in one go,
// once the current work is done; in icon form into the grid that covers
// the report.
#include <QHeaderView>
#include <algorithm>
#include <QImage>
#include <QPixmap>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>

#include "platform/qt/QtHostImpl.h"
#include "platform/qt/QtSupport.h"
#include "platform/qt/QtThreadWindows.h"
#include "platform/qt/QtWidgets.h"
#include "platform/ui/ListCtrl.h"

namespace {
using Impl = CQtHost::Impl;
// The side in pixels of the square each icon is drawn into; the grid's cell size is derived from
// it.
constexpr int kIconSide = 128;

// A client width of 640 with cells 152 wide gives 4. The result is at least 1 because the
// double-click handler divides by it, and the inner max covers a cell width not yet set.
int IconsPerLine(const WndNode* node) {
  return std::max(1, node->ClientSize().cx / std::max(1, node->list->iconCell.cx));
}

// The grid is a child of the report and is deleted with it. Its handlers keep the bare node
// pointer, so each one asks Alive before touching the node.
QListWidget* MakeIconGrid(Impl& impl, WndNode* node, CReportWidget* report) {
  auto* grid = new QListWidget(report);
  grid->setViewMode(QListView::IconMode);
  grid->setMovement(QListView::Static);
  grid->setResizeMode(QListView::Adjust);
  grid->setWrapping(true);
  grid->setUniformItemSizes(true);
  grid->setWordWrap(true);
  grid->setTextElideMode(Qt::ElideMiddle);
  grid->setIconSize(QSize(kIconSide, kIconSide));
  const int textHeight = grid->fontMetrics().height();
  // Leaves room for two lines of text under the icon: with a text height of 15 the cell is 152 by
  // 170.
  grid->setGridSize(QSize(kIconSide + 24, kIconSide + 2 * textHeight + 12));
  grid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  grid->setSelectionMode((node->style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                       : QAbstractItemView::ExtendedSelection);
  grid->setDragEnabled(false);
  // Dropped files go to the report widget under it, which takes them.
  grid->setAcceptDrops(false);
  grid->viewport()->setAcceptDrops(false);
  QObject::connect(grid, &QListWidget::itemSelectionChanged, grid, [&impl, node, grid] {
    if (!impl.Alive(node)) return;
    std::vector<int> rows;
    for (const QModelIndex& index : grid->selectionModel()->selectedIndexes()) rows.push_back(index.row());
    // Qt returns the selected indexes in no promised order, so they are sorted into row order.
    std::sort(rows.begin(), rows.end());
    const QModelIndex current = grid->currentIndex();
    // Set just for the length of the call, so code reached from it can tell that the selection
    // came from this widget.
    impl.selectingFrom = node;
    UserInput::ListSetSelection(node, rows, current.isValid() ? current.row() : -1);
    impl.selectingFrom = nullptr;
    // The layer's handler may have destroyed the node or changed its rows. A differing count means
    // the grid is stale; the rebuild is queued, as clearing the grid inside its own signal would
    // pull items from under Qt.
    if (impl.Alive(node) && node->list && static_cast<int>(node->list->rows.size()) != grid->count()) {
      impl.ScheduleList(node);
    }
  });
  QObject::connect(grid, &QListWidget::itemDoubleClicked, grid, [&impl, node, grid](QListWidgetItem* item) {
    if (!impl.Alive(node) || !node->list) return;
    // A point in the row's cell as the layer lays the cells out.
    const ListData& data = *node->list;
    const int perLine = IconsPerLine(node);
    // Counted from the layer's first shown row. With 4 cells a line of 152 by 170, offset 5 is the
    // second cell of the second line, giving the point (153, 171), one pixel inside the cell.
    const int offset = grid->row(item) - data.topIndex;
    if (offset < 0) return;
    UserInput::ListDoubleClick(node, CPoint((offset % perLine) * data.iconCell.cx + 1,
                                            (offset / perLine) * data.iconCell.cy + 1));
  });
  QObject::connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, grid, [&impl, node](int value) {
    if (!impl.Alive(node) || !node->list) return;
    // The bar counts pixels, the layer rows. The division comes first and drops a partly scrolled
    // line: value 400 with cells 170 high is 2 lines, so at 4 a line the top row is 8.
    UserInput::ListScrolled(node, value / std::max(1, node->list->iconCell.cy) * IconsPerLine(node));
  });
  return grid;
}

// The icon of a layer picture, made once while rows hold the picture.
QIcon IconOf(CReportWidget* report, const std::shared_ptr<const ListIcon>& picture) {
  static const QIcon blank = [] {
    QPixmap empty(kIconSide, kIconSide);
    empty.fill(Qt::transparent);
    return QIcon(empty);
  }();
  // The buffer must hold exactly four bytes a pixel, because QImage reads it in place by these
  // dimensions. The product is formed in size_t so that large sizes do not overflow int.
  if (!picture || picture->width <= 0 || picture->height <= 0 ||
      picture->rgba.size() != static_cast<size_t>(picture->width) * static_cast<size_t>(picture->height) * 4) {
    return blank;
  }
  auto found = report->icons.find(picture.get());
  // The key is a bare address, which a new picture may reuse after the old one is freed. The weak
  // pointer then no longer locks to this picture, and the icon is made again.
  if (found != report->icons.end() && found->second.first.lock() == picture) return found->second.second;
  // Centred in a square, so that every cell's text starts at one height.
  const QImage image(picture->rgba.data(), picture->width, picture->height, picture->width * 4,
                     QImage::Format_RGBA8888);
  QPixmap square(kIconSide, kIconSide);
  square.fill(Qt::transparent);
  {
    // The inner block ends the painter before the pixmap is copied into the icon.
    QPainter painter(&square);
    // A picture of 96 by 64 is drawn at (16, 32). One wider than the square gets a negative offset
    // and loses both edges equally.
    painter.drawImage((kIconSide - picture->width) / 2, (kIconSide - picture->height) / 2, image);
  }
  const QIcon icon(square);
  report->icons[picture.get()] = {picture, icon};
  return icon;
}

void RebuildIconGrid(Impl& impl, WndNode* node, CReportWidget* report) {
  ListData& data = *node->list;
  QListWidget* grid = report->iconGrid ? report->iconGrid : (report->iconGrid = MakeIconGrid(impl, node, report));
  // Read before the proxy and the visible widget change, so that focus can be given back at the
  // end.
  const bool hadFocus = report->hasFocus() || grid->hasFocus();
  {
    const QSignalBlocker reportSignals(report);
    const QSignalBlocker reportSelection(report->selectionModel());
    const QSignalBlocker reportScroll(report->verticalScrollBar());
    report->clear();
  }
  // With signals on, clearing the grid would reach the layer as an empty selection and overwrite
  // the row states read below.
  const QSignalBlocker blocker(grid);
  const QSignalBlocker selection(grid->selectionModel());
  const QSignalBlocker scroll(grid->verticalScrollBar());
  grid->clear();
  // Icons no row holds any more are dropped.
  std::erase_if(report->icons, [](const auto& entry) { return entry.second.first.expired(); });
  for (const ListRow& row : data.rows) {
    auto* item = new QListWidgetItem(IconOf(report, row.icon), row.texts.empty() ? QString() : CQtHost::ToQt(row.texts[0]));
    if (row.texts.size() > 1) item->setToolTip(CQtHost::ToQt(row.texts[1]) + CQtHost::ToQt(row.texts[0]));
    grid->addItem(item);
  }
  // States are set once the items are in the grid, since an item outside a widget cannot be
  // selected. Item i belongs to row i.
  for (int i = 0; i < grid->count(); ++i) {
    const UINT state = data.rows[static_cast<size_t>(i)].state;
    if (state & LVIS_SELECTED) grid->item(i)->setSelected(true);
    // NoUpdate moves the current item without disturbing the selection just restored.
    if (state & LVIS_FOCUSED) grid->setCurrentItem(grid->item(i), QItemSelectionModel::NoUpdate);
  }
  // Handed back to the layer, so that IconsPerLine and the double-click point use the grid's real
  // cell.
  data.iconCell = CSize(grid->gridSize().width(), grid->gridSize().height());
  grid->setGeometry(report->rect());
  grid->show();
  grid->raise();
  report->setFocusProxy(grid);
  if (hadFocus) grid->setFocus();
  if (data.topIndex > 0 && data.topIndex < grid->count()) {
    grid->scrollToItem(grid->item(data.topIndex), QAbstractItemView::PositionAtTop);
  }
}
}  // namespace

// Marking a list repeatedly before the flush costs one rebuild, as the set holds it once and a
// single timer serves all marked lists.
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
  auto* report = dynamic_cast<CReportWidget*>(tree);
  if (report && node->list->iconView) {
    RebuildIconGrid(*this, node, report);
    return;
  }
  if (report && report->iconGrid && report->iconGrid->isVisible()) {
    QListWidget* grid = report->iconGrid;
    // Read before hide, which takes the focus away from the grid.
    const bool hadFocus = grid->hasFocus();
    const QSignalBlocker gridSignals(grid);
    const QSignalBlocker gridSelection(grid->selectionModel());
    const QSignalBlocker gridScroll(grid->verticalScrollBar());
    // The proxy goes first, or setFocus on the report would be passed on to the hidden grid.
    report->setFocusProxy(nullptr);
    grid->hide();
    grid->clear();
    if (hadFocus) report->setFocus();
  }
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
      // A row with fewer texts than there are columns gets empty cells for the rest.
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
  // Measured on the first item; an empty list keeps the height it had. The minimum of 1 keeps a
  // zero height out of the layer's row arithmetic.
  if (!items.isEmpty()) data.rowHeight = std::max(1, tree->visualItemRect(items.front()).height());
  if (data.topIndex >= 0 && data.topIndex < items.size()) tree->verticalScrollBar()->setValue(data.topIndex);
}

void CQtHost::Flush() {
  if (QtSupport::OffGuiThread()) return;
  if (m_threads && m_threads->Serving()) {
    // The lists stay marked while another thread's work is served, and the flush is tried again
    // afterwards.
    m_threads->AfterServe([this] { Flush(); });
    return;
  }
  std::set<WndNode*> lists;
  // Swapped out, and the flag cleared, before the loop: a list marked during a rebuild then goes
  // into the fresh set and gets its own flush, instead of changing the set being walked.
  lists.swap(m_impl->dirtyLists);
  m_impl->flushPending = false;
  for (WndNode* node : lists) {
    // Forget cleans dirtyLists but not this local copy, so a node destroyed during an earlier
    // rebuild is caught here.
    if (m_impl->Alive(node)) m_impl->RebuildList(node);
  }
}
