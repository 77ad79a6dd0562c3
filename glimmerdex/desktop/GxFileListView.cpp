/*
 * Shows a list of image files in a list control, where each row owns one heap-allocated CImageFile
 * through its item data. Files come in through AddFile, whether from the file dialog, a folder
 * scan, a drop or a saved list, and their entries are freed by DeleteRow and DeleteAllRows. Moving
 * and sorting only rearrange the same pointers. m_changed is set by edits and cleared by a save or
 * a load, and it decides whether MayDiscardList asks. m_sortState holds each column's last
 * direction and is reset when rows are added or reordered in another way.
 */
#include "glimmerdex/desktop/GxFileListView.h"

#include <algorithm>
#include <utility>

#include "glimmerdex/commands/BatchCommands.h"
#include "glimmerdex/commands/CatalogCommand.h"
#include "glimmerdex/engine/DateTakenOrder.h"
#include "glimmerdex/engine/FolderScan.h"
#include "glimmerdex/engine/ImageFile.h"
#include "glimmerdex/engine/SavedFileList.h"
#include "glimmerdex/engine/ThumbnailIcons.h"
#include "glimmerdex/desktop/GxResource.h"
#include "pixora/coders/PxFormatTable.h"
#include "platform/base/Path.h"
#include "platform/files/FileException.h"
#include "platform/files/FileSystem.h"
#include "platform/ui/App.h"
#include "platform/ui/ListCtrl.h"
#include "utilora/PxDirDlg.h"
#include "utilora/PxFileDlg.h"

namespace {
// The list's own filter; the formats the table adds come after its entries.
const char kAddFilter[] =
    "All Supported Files|*.bmp;*.png;*.jpg;*.jpeg;*.jif;*.pnm;*.pbm;*.pgm;*.ppm;*.tif;*.raw;*.pcx|"
    "BMP (*.bmp)|*.bmp|PNG (*.png)|*.png|JPEG (*.jpg,*.jpeg,*.jif)|*.jpg;*.jpeg;*.jif|PNM (*.pnm)|*.pnm|"
    "PBM (*.pbm)|*.pbm|PGM (*.pgm)|*.pgm|PPM (*.ppm)|*.ppm|TIFF (*.tif)|*.tif|PCX (*.pcx)|*.pcx|"
    "All Files (*.*)|*.*||";

// The saved list: our own file type, UTF-8 paths one per line.
const char kListExtension[] = "gxl";
const char kListFilter[] = "Glimmerdex List Files (*.gxl)|*.gxl|All Files (*.*)|*.*||";
const char kDiscardList[] = "リストを破棄しますか？";

// The index is the column number, and ColumnText and CompareEntries choose their field by the same
// number, so a change of order here must be made in both.
const struct {
  const char* heading;
  int width;  // -1: the client width less the other columns
} kColumns[CGxFileListView::kColumnCount] = {
    {"File Name", 150},
    {"File Path", -1},
    {"Properties", 100},
    {"Format", 50},
};
// The path column never gets narrower than this when the window is small,
// nor the name column than the second.
constexpr int kMinPathColumnWidth = 100;
constexpr int kMinNameColumnWidth = 60;

// The four texts a row shows for its entry, by column.
CString ColumnText(const CImageFile& entry, int column) {
  switch (column) {
    case 0:
      return entry.fileName;
    case 1:
      return entry.directory;
    case 2:
      return entry.propertiesText;
    default:
      return entry.formatName;
  }
}

// Comparing instead of subtracting keeps the sign right even where a - b would overflow an int.
int CompareNumbers(int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); }

// The comparison of a column: names and folders and format names without
// regard to case (trail bytes of double-byte characters are never folded),
// the properties by width, then height, then bit count.
int CompareEntries(const CImageFile& a, const CImageFile& b, int column) {
  switch (column) {
    case 0:
      return a.fileName.CompareNoCase(b.fileName);
    case 1:
      return a.directory.CompareNoCase(b.directory);
    case 2:
      // Height counts only between equal widths: 640 x 480 comes before 800 x 200.
      if (a.size.cx != b.size.cx) return CompareNumbers(a.size.cx, b.size.cx);
      if (a.size.cy != b.size.cy) return CompareNumbers(a.size.cy, b.size.cy);
      return CompareNumbers(a.bitCount, b.bitCount);
    default:
      return a.formatName.CompareNoCase(b.formatName);
  }
}

// sortData holds the column in its upper bits and 1 for descending order
// in its lowest bit.
int CompareRows(LPARAM a, LPARAM b, LPARAM sortData) {
  // A value of 5 means column 2 descending: 5 >> 1 is 2, and the lowest bit is 1.
  const int column = static_cast<int>(sortData >> 1);
  // SortItems hands over the item data of two rows, which are their entry pointers, so every row
  // must hold an entry while a sort runs.
  const int order = CompareEntries(*reinterpret_cast<const CImageFile*>(a), *reinterpret_cast<const CImageFile*>(b),
                                   column);
  return (sortData & 1) ? -order : order;
}

}  // namespace

CGxFileListView::CGxFileListView() {
  MapCommand(GxId::kAddFiles, &CGxFileListView::OnAddFiles);
  MapCommand(GxId::kAddFolder, &CGxFileListView::OnAddFolder);
  MapCommand(GxId::kRemoveSelected, &CGxFileListView::OnRemoveSelected);
  MapCommand(GxId::kRemoveAll, &CGxFileListView::OnRemoveAll);
  MapCommand(GxId::kMoveUp, &CGxFileListView::OnMoveUp);
  MapCommand(GxId::kMoveDown, &CGxFileListView::OnMoveDown);
  MapCommand(GxId::kShowFile, &CGxFileListView::OnShowFile);
  MapCommand(GxId::kMakeCatalog, &CGxFileListView::OnMakeCatalog);
  MapCommand(GxId::kBatchConvert, &CGxFileListView::OnBatchConvert);
  MapCommand(GxId::kBatchReduce, &CGxFileListView::OnBatchReduce);
  MapCommand(GxId::kSaveList, &CGxFileListView::OnSaveList);
  MapCommand(GxId::kOpenList, &CGxFileListView::OnOpenList);
  MapCommand(GxId::kSortByDateTaken, &CGxFileListView::OnSortByDateTaken);

  // The tests follow what a command works on: some selected row, at least one row, a selection
  // with room to move, or nothing at all.
  MapUpdateUI(GxId::kAddFiles, &CGxFileListView::OnUpdateAlways);
  MapUpdateUI(GxId::kAddFolder, &CGxFileListView::OnUpdateAlways);
  MapUpdateUI(GxId::kRemoveSelected, &CGxFileListView::OnUpdateHasSelection);
  MapUpdateUI(GxId::kShowFile, &CGxFileListView::OnUpdateHasSelection);
  MapUpdateUI(GxId::kRemoveAll, &CGxFileListView::OnUpdateNotEmpty);
  MapUpdateUI(GxId::kMakeCatalog, &CGxFileListView::OnUpdateNotEmpty);
  MapUpdateUI(GxId::kBatchConvert, &CGxFileListView::OnUpdateNotEmpty);
  MapUpdateUI(GxId::kBatchReduce, &CGxFileListView::OnUpdateNotEmpty);
  MapUpdateUI(GxId::kSaveList, &CGxFileListView::OnUpdateNotEmpty);
  MapUpdateUI(GxId::kOpenList, &CGxFileListView::OnUpdateAlways);
  MapUpdateUI(GxId::kSortByDateTaken, &CGxFileListView::OnUpdateNotEmpty);
  MapUpdateUI(GxId::kMoveUp, &CGxFileListView::OnUpdateMoveUp);
  MapUpdateUI(GxId::kMoveDown, &CGxFileListView::OnUpdateMoveDown);

  MapNotifyReflect(LVN_COLUMNCLICK, &CGxFileListView::OnColumnClick);
  MapNotifyReflect(NM_DBLCLK, &CGxFileListView::OnDoubleClick);
  MapNotifyReflect(NM_RETURN, &CGxFileListView::OnReturn);
  MapViewCommands();
}

// The rows live in the control, so they can be reached only while the window exists. If OnDestroy
// has already emptied the list, DeleteAllRows finds no rows and frees nothing twice.
CGxFileListView::~CGxFileListView() {
  if (IsWindowCreated()) DeleteAllRows();
}

// ---- the list as the catalog engine reads it -----------------------------------------

int CGxFileListView::GetEntryCount() const {
  return const_cast<CGxFileListView*>(this)->GetListCtrl().GetItemCount();
}

// The row stays the owner: the pointer is borrowed and is dead once the row is deleted. A row
// whose data DeleteAllRows has set to 0 gives null.
CImageFile* CGxFileListView::GetEntry(int row) const {
  return reinterpret_cast<CImageFile*>(const_cast<CGxFileListView*>(this)->GetListCtrl().GetItemData(row));
}

// ---- set-up and teardown --------------------------------------------------------------

BOOL CGxFileListView::PreCreateWindow(CREATESTRUCT& cs) {
  // These flags have to be in place before the window is made. Clearing LVS_SINGLESEL lets the
  // remove and move commands work on several rows, and WS_EX_ACCEPTFILES makes the window a target
  // for dropped files.
  cs.style |= WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT;
  cs.style &= ~LVS_SINGLESEL;
  cs.dwExStyle |= WS_EX_ACCEPTFILES;
  return CListView::PreCreateWindow(cs);
}

void CGxFileListView::OnInitialUpdate() {
  CListView::OnInitialUpdate();
  CListCtrl& list = GetListCtrl();
  // A new document (the New command) keeps the columns and the rows.
  if (list.GetColumnCount() > 0) return;
  // Without this style only a click on the first column would select a row in the report view.
  list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  CRect client;
  GetClientRect(&client);
  for (int column = 0; column < kColumnCount; ++column) {
    int width = kColumns[column].width;
    // Only the path column has a negative width. The 300 is the sum of the others, 150 + 100 + 50,
    // so a client 800 pixels wide gives the path 500, and one under 400 gives it the minimum of
    // 100.
    if (width < 0) width = std::max(client.Width() - 300, kMinPathColumnWidth);
    list.InsertColumn(column, kColumns[column].heading, LVCFMT_LEFT, width);
  }
  ResetSortStates();
}

void CGxFileListView::OnSize(UINT type, int cx, int cy) {
  CListView::OnSize(type, cx, cy);
  CListCtrl& list = GetListCtrl();
  // A size message can arrive before OnInitialUpdate has inserted the columns, and then there is
  // nothing to fit.
  if (list.GetColumnCount() != kColumnCount) return;
  // The room inside the list's edges, less a vertical scroll bar, so that
  // no horizontal one is needed.
  const int room = cx - 2 * GetSystemMetrics(SM_CXEDGE) - GetSystemMetrics(SM_CXVSCROLL);
  // The last two columns keep their present width; the name and the path share what is left.
  const int fixed = list.GetColumnWidth(2) + list.GetColumnWidth(3);
  // The path gives way first, down to its minimum, and then the name. With room 500 and fixed 150
  // the name gets 150 and the path 200; with room 350 both get 100. With room 280 the minimums 60
  // and 100 win, and the columns are wider than the room.
  const int name = std::clamp(room - fixed - kMinPathColumnWidth, kMinNameColumnWidth, kColumns[0].width);
  const int path = std::max(kMinPathColumnWidth, room - fixed - name);
  if (name != list.GetColumnWidth(0)) list.SetColumnWidth(0, name);
  if (path != list.GetColumnWidth(1)) list.SetColumnWidth(1, path);
}

void CGxFileListView::OnDestroy() {
  // The workers are joined and the entries freed while the list control still exists. StopIcons
  // also clears the tickets, so the ForgetIcon calls in DeleteAllRows find nothing to cancel.
  StopIcons();
  DeleteAllRows();
  CListView::OnDestroy();
}

// ---- adding ----------------------------------------------------------------------------

bool CGxFileListView::AddFile(CString path, int position) {
  // The entry is made first because it finds out the format; 0 means the file is not a supported
  // picture. Until a row has taken the entry, this method owns it and must free it on each early
  // return.
  auto* entry = new CImageFile(std::move(path));
  if (entry->format == 0) {
    delete entry;
    return false;
  }
  CListCtrl& list = GetListCtrl();
  const int at = position < 0 ? list.GetItemCount() : position;
  // The control reports the row it really used, and the texts and the icon below go to that row,
  // not to the one asked for.
  const int row = list.InsertItem(at, entry->fileName, reinterpret_cast<DWORD_PTR>(entry));
  if (row < 0) {
    delete entry;
    return false;
  }
  for (int column = 1; column < kColumnCount; ++column) list.SetItemText(row, column, ColumnText(*entry, column));
  // RequestIcon finds the entry through the row, so it can run only after the insertion.
  if (IsThumbnailView()) RequestIcon(row);
  m_changed = true;
  return true;
}

// Serves drops and the Add Folder command. A folder is scanned, and a regular file is tried
// without a message if AddFile refuses it, whereas OnAddFiles names each refused file.
void CGxFileListView::AddPath(CString path) {
  if (path.IsEmpty()) return;
  // The separator is a single byte that no trail byte can equal, so the
  // last byte tells. The root folder keeps its only separator.
  if (path.GetLength() > 1 && path[path.GetLength() - 1] == kPathSeparator) path = path.Left(path.GetLength() - 1);

  if (!PathExists(path)) {
    AfxMessageBox("指定されたフォルダ " + path + " は見つかりませんでした。");
    return;
  }
  if (IsDirectory(path)) {
    CWaitCursor busy;
    ScanFolder(path);
    return;
  }
  // Only regular files are opened: a pipe or a device named like an image
  // would block or never end.
  if (IsRegularFile(path)) AddFile(path, -1);
}

namespace {
// One box for the lines of a scan's kind of trouble, the first 20 shown.
void ShowLinesInBox(CString text, const std::vector<CString>& lines) {
  // With no lines there is no box, so callers pass their list without testing it first.
  if (lines.empty()) return;
  constexpr size_t kShown = 20;
  text += "\n";
  for (size_t i = 0; i < lines.size() && i < kShown; ++i) text += "\n" + lines[i];
  // With 23 lines the box shows 20 and then a count of the other 3.
  if (lines.size() > kShown) text.AppendFormat("\n(ほか %zu 件)", lines.size() - kShown);
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}
}  // namespace

void CGxFileListView::ScanFolder(const CString& folder) {
  // Files are added while the scan goes on. The result of AddFile is ignored, so a folder may hold
  // other kinds of files without a message for each; only what could not be read is reported
  // afterwards.
  const FolderScanResult scan = ScanFolderFiles(folder, [this](const CString& path) { AddFile(path, -1); });
  if (!scan.readable) AfxMessageBox("フォルダ " + folder + " の内容を読み出せませんでした。");
  std::vector<CString> unreadable;
  for (const FolderScanFailure& failure : scan.unreadable) unreadable.push_back(FolderScanFailureText(failure));
  ShowLinesInBox("次のフォルダやファイルは読み出せないため、追加していません。", unreadable);
}

void CGxFileListView::OnAddFiles() {
  CPxFileDlg dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, PxOpenFilterWith(kAddFilter));
  dialog.SetAllowMultiSelect();
  if (dialog.DoModal() != IDOK) return;
  // GetNextPathName moves pos on and sets it to null after the last name, which ends the loop.
  for (POSITION pos = dialog.GetStartPosition(); pos;) {
    const CString path = dialog.GetNextPathName(pos);
    if (!AddFile(path, -1)) AfxMessageBox(path + " は対応画像ではなく、追加できません。");
  }
  // Appended rows break any sorted order, so the next click on a heading has to start with
  // ascending again.
  ResetSortStates();
}

void CGxFileListView::OnAddFolder() {
  CPxDirDlg dialog;
  if (dialog.DoBrowse() == 1) AddPath(dialog.m_strFolder);
}

void CGxFileListView::OnDropFiles(const std::vector<CString>& paths) {
  for (const CString& path : paths) AddPath(path);
  ResetSortStates();
}

// ---- removing ----------------------------------------------------------------------------

void CGxFileListView::DeleteRow(int row) {
  CListCtrl& list = GetListCtrl();
  // This must come before the delete. The tickets are keyed by the entry's address, and a later
  // entry given the same address would be taken for one whose picture is already on the way, so
  // RequestIcon would skip it.
  ForgetIcon(GetEntry(row));
  delete reinterpret_cast<CImageFile*>(list.GetItemData(row));
  list.DeleteItem(row);
  m_changed = true;
}

void CGxFileListView::DeleteAllRows() {
  CListCtrl& list = GetListCtrl();
  for (int row = 0; row < list.GetItemCount(); ++row) {
    ForgetIcon(GetEntry(row));
    delete reinterpret_cast<CImageFile*>(list.GetItemData(row));
    // No row is left pointing at a freed entry while the control empties itself.
    list.SetItemData(row, 0);
  }
  // Tested before the rows go, since afterwards the count is 0; clearing an empty list is no
  // change.
  if (list.GetItemCount() > 0) m_changed = true;
  list.DeleteAllItems();
}

void CGxFileListView::OnRemoveSelected() {
  CListCtrl& list = GetListCtrl();
  // Each search starts at the place of the row removed last.
  int start = -1;
  for (int row; (row = list.GetNextItem(start, LVNI_SELECTED)) >= 0;) {
    DeleteRow(row);
    // GetNextItem looks below start, and the rows under the removed one have moved up. With rows 2
    // and 3 selected, removing 2 brings the old 3 to place 2, and the search from 1 finds it.
    start = row - 1;
  }
}

void CGxFileListView::OnRemoveAll() { DeleteAllRows(); }

// ---- moving ---------------------------------------------------------------------------------

std::vector<int> CGxFileListView::SelectedRows() const {
  CListCtrl& list = const_cast<CGxFileListView*>(this)->GetListCtrl();
  std::vector<int> rows;
  // The search runs downwards, so the numbers come out ascending; the tests and both move commands
  // rely on that.
  for (int row = -1; (row = list.GetNextItem(row, LVNI_SELECTED)) >= 0;) rows.push_back(row);
  return rows;
}

// Some selected row is below the block of selected rows at the top.
bool CGxFileListView::CanMoveUp() const {
  const std::vector<int> selected = SelectedRows();
  for (size_t i = 0; i < selected.size(); ++i) {
    // The selected rows 0, 1, 2 match their indexes and cannot move; in 0, 1, 4 the last has 4 > 2
    // and can.
    if (selected[i] > static_cast<int>(i)) return true;
  }
  return false;
}

// The selection is not exactly the last k rows.
bool CGxFileListView::CanMoveDown() const {
  const std::vector<int> selected = SelectedRows();
  if (selected.empty()) return false;
  // The rows are ascending and distinct, so the first one tells. Of 10 rows, 7, 8, 9 selected
  // start at 10 - 3 and cannot move; 6, 8, 9 can.
  return selected.front() != GetEntryCount() - static_cast<int>(selected.size());
}

// The two rows exchange their entries and texts; the states stay in place.
void CGxFileListView::SwapRows(int a, int b) {
  CListCtrl& list = GetListCtrl();
  // Only pointers change places, so each entry still has one owning row, and a picture on its way
  // still finds its row through the entry.
  const DWORD_PTR dataA = list.GetItemData(a);
  const DWORD_PTR dataB = list.GetItemData(b);
  list.SetItemData(a, dataB);
  list.SetItemData(b, dataA);
  for (int column = 0; column < kColumnCount; ++column) {
    const CString textA = list.GetItemText(a, column);
    list.SetItemText(a, column, list.GetItemText(b, column));
    list.SetItemText(b, column, textA);
  }
  // The picture belongs to the entry and has to travel with it.
  const std::shared_ptr<const ListIcon> iconA = list.GetItemIcon(a);
  list.SetItemIcon(a, list.GetItemIcon(b));
  list.SetItemIcon(b, iconA);
  m_changed = true;
}

void CGxFileListView::OnMoveUp() {
  CListCtrl& list = GetListCtrl();
  const std::vector<int> selected = SelectedRows();
  const int k = static_cast<int>(selected.size());
  // Going from the top down, a row already at its index in the selection is packed against the top
  // and stays. With 0, 2 and 3 selected, 2 swaps with 1 and then 3 with 2, so the unselected entry
  // of row 1 ends at row 3.
  for (int i = 0; i < k; ++i) {
    const int row = selected[static_cast<size_t>(i)];
    if (row > i) SwapRows(row - 1, row);
  }
  // SwapRows leaves the selection marks behind, so they are shifted here. The order matters: for
  // rows 2 and 3, working from the bottom up would set the mark on 2 and then clear it again.
  for (int i = 0; i < k; ++i) {
    const int row = selected[static_cast<size_t>(i)];
    if (row == i) continue;
    list.SetItemState(row, 0, LVIS_SELECTED);
    list.SetItemState(row - 1, LVIS_SELECTED, LVIS_SELECTED);
  }
  const int first = list.GetNextItem(-1, LVNI_SELECTED);
  if (first >= 0) {
    list.SetItemState(first, LVIS_FOCUSED, LVIS_FOCUSED);
    // Showing the row above as well keeps the place of the next move in sight.
    if (first > 0) list.EnsureVisible(first - 1, TRUE);
  }
  ResetSortStates();
}

void CGxFileListView::OnMoveDown() {
  CListCtrl& list = GetListCtrl();
  const std::vector<int> selected = SelectedRows();
  const int k = static_cast<int>(selected.size());
  const int n = list.GetItemCount();
  // The mirror image, from the bottom up, where n - k + i is the packed place of the i-th selected
  // row. Of 5 rows with 2 and 4 selected, 4 is at its place and stays, while 2 has 3 as its place
  // and swaps with it.
  for (int i = k - 1; i >= 0; --i) {
    const int row = selected[static_cast<size_t>(i)];
    if (row != n - k + i) SwapRows(row, row + 1);
  }
  // Bottom up again, so that clearing a row's old mark cannot wipe out one just set by the row
  // above it.
  for (int i = k - 1; i >= 0; --i) {
    const int row = selected[static_cast<size_t>(i)];
    if (row == n - k + i) continue;
    list.SetItemState(row + 1, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(row, 0, LVIS_SELECTED);
  }
  const std::vector<int> moved = SelectedRows();
  if (!moved.empty()) {
    list.SetItemState(moved.back(), LVIS_FOCUSED, LVIS_FOCUSED);
    list.EnsureVisible(moved.back(), FALSE);
  }
  ResetSortStates();
}

// ---- sorting ---------------------------------------------------------------------------------

void CGxFileListView::ResetSortStates() { m_sortState.fill(NotSorted); }

void CGxFileListView::SortByColumn(int column) {
  if (column < 0 || column >= kColumnCount) return;
  int& state = m_sortState[static_cast<size_t>(column)];
  // An unsorted or descending column becomes ascending. The other columns keep their states, so a
  // return to one of them goes on with its own alternation.
  state = state == SortedAscending ? SortedDescending : SortedAscending;
  const LPARAM sortData = (static_cast<LPARAM>(column) << 1) | (state == SortedDescending ? 1 : 0);
  GetListCtrl().SortItems(CompareRows, sortData);
  m_changed = true;
}

void CGxFileListView::SortByDateTaken() {
  // The rows' order, then the rows put in it: the list control sorts by
  // its items' data, which is each row's entry.
  const std::vector<int> rows = RowsByDateTaken(*this);
  // Pairs each entry's address with its new place, then sorts by address for a binary search. If
  // rows is 2, 0, 1, the entry of row 2 gets rank 0, that of row 0 gets 1 and that of row 1 gets
  // 2.
  std::vector<std::pair<LPARAM, LPARAM>> ranks;
  for (size_t i = 0; i < rows.size(); ++i) ranks.emplace_back(reinterpret_cast<LPARAM>(GetEntry(rows[i])), i);
  std::sort(ranks.begin(), ranks.end());
  // The callback captures nothing, so the table reaches it by address through the sort data; ranks
  // must therefore live until SortItems returns.
  GetListCtrl().SortItems(
      [](LPARAM a, LPARAM b, LPARAM data) {
        const auto& table = *reinterpret_cast<const std::vector<std::pair<LPARAM, LPARAM>>*>(data);
        auto rank = [&](LPARAM entry) {
          // Ranks start at 0, so the search for (entry, 0) lands on the entry's own pair. This
          // needs every row of the list to be in the table.
          return std::lower_bound(table.begin(), table.end(), std::make_pair(entry, LPARAM{0}))->second;
        };
        const LPARAM ra = rank(a), rb = rank(b);
        return ra < rb ? -1 : (ra > rb ? 1 : 0);
      },
      reinterpret_cast<LPARAM>(&ranks));
  ResetSortStates();
  m_changed = true;
}

void CGxFileListView::OnColumnClick(NMHDR* header, LRESULT* /*result*/) {
  // For a column click iSubItem is the index of the clicked column.
  SortByColumn(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
}

// ---- opening files ------------------------------------------------------------------------

void CGxFileListView::OnShowFile() {
  for (int row : SelectedRows()) AfxShellOpen(GetEntry(row)->path);
}

// The row is found by the height of the click alone, as if it were at the
// row's left edge; in the thumbnail view by the picture clicked.
void CGxFileListView::OnDoubleClick(NMHDR* header, LRESULT* /*result*/) {
  const auto* activate = reinterpret_cast<NMITEMACTIVATE*>(header);
  const CPoint at = IsThumbnailView() ? activate->ptAction : CPoint(1, activate->ptAction.y);
  const int row = GetListCtrl().HitTest(at);
  if (row >= 0) AfxShellOpen(GetEntry(row)->path);
}

void CGxFileListView::OnReturn(NMHDR* /*header*/, LRESULT* /*result*/) {
  // Enter opens the focused row alone, even when several are selected; OnShowFile opens the whole
  // selection.
  const int row = GetListCtrl().GetNextItem(-1, LVNI_FOCUSED);
  if (row >= 0) AfxShellOpen(GetEntry(row)->path);
}

// ---- the catalog and the batch commands ----------------------------------------------

void CGxFileListView::OnMakeCatalog() { RunMakeCatalogCommand(this, this); }

void CGxFileListView::OnBatchConvert() { RunBatchConvertCommand(this, this); }

void CGxFileListView::OnBatchReduce() { RunBatchReduceCommand(this, this); }

// ---- the list as a file -----------------------------------------------------------------

bool CGxFileListView::MayDiscardList() {
  // An unchanged list may go without a question, since the box is reached only when the first test
  // fails.
  return !IsListChanged() || AfxMessageBox(kDiscardList, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CGxFileListView::SaveList(const CString& path) {
  std::vector<CString> paths;
  for (int row = 0; row < GetEntryCount(); ++row) paths.push_back(GetEntry(row)->path);
  SavedFileList::Save(path, paths);
  // Reached only if Save did not throw, so after a failed save the list still counts as changed.
  m_changed = false;
}

void CGxFileListView::OpenList(const CString& path) {
  // Loading comes before the deletion: if it throws, the present rows are still there.
  const SavedFileList::Contents contents = SavedFileList::Load(path);
  CWaitCursor busy;
  DeleteAllRows();
  ResetSortStates();
  std::vector<CString> left;
  for (const CString& file : contents.paths) {
    // Only regular files are opened, as when they were added.
    if (!IsRegularFile(file) || !AddFile(file, -1)) left.push_back(file);
  }
  // DeleteAllRows and AddFile have set the flag on the way, so it is cleared after them, even when
  // some files were left out.
  m_changed = false;
  ShowLinesInBox("次のファイルは見つからないか対応画像ではないため、リストに戻せませんでした。", left);
}

void CGxFileListView::OnSaveList() {
  CPxFileDlg dialog(FALSE, kListExtension, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kListFilter);
  if (dialog.DoModal() != IDOK) return;
  try {
    SaveList(dialog.GetPathName());
  } catch (const CString& message) {
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
  }
}

void CGxFileListView::OnOpenList() {
  // The question comes before the file dialog, and the rows stay until OpenList has read the file,
  // so a No or a cancel leaves the list as it is.
  if (!MayDiscardList()) return;
  CPxFileDlg dialog(TRUE, kListExtension, nullptr, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY,
                    kListFilter);
  if (dialog.DoModal() != IDOK) return;
  try {
    OpenList(dialog.GetPathName());
  } catch (const CString& message) {
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
  }
}

// ---- enabling -------------------------------------------------------------------------------

void CGxFileListView::OnUpdateAlways(CCmdUI* ui) { ui->Enable(TRUE); }

void CGxFileListView::OnUpdateHasSelection(CCmdUI* ui) { ui->Enable(GetListCtrl().GetSelectedCount() > 0); }

void CGxFileListView::OnUpdateNotEmpty(CCmdUI* ui) { ui->Enable(GetEntryCount() > 0); }

void CGxFileListView::OnUpdateMoveUp(CCmdUI* ui) { ui->Enable(CanMoveUp()); }

void CGxFileListView::OnUpdateMoveDown(CCmdUI* ui) { ui->Enable(CanMoveDown()); }
