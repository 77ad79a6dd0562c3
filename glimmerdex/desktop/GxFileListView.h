// The program's only view: the file list in report form, one row per
// CImageFile. It owns the entries of its rows, adds files, whole folders
// and dropped items, removes and moves rows, sorts by a column and opens
// files with the program the desktop associates with them. The catalog
// engine reads the list through CImageFileSource in row order.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "glimmerdex/engine/ImageFileSource.h"
#include "platform/ui/Frame.h"

class CImageFile;
class CThumbnailIconMaker;

class CGxFileListView : public CListView, public CImageFileSource {
 public:
  // The sort state of one column.
  enum SortState : int { SortedDescending = 0, SortedAscending = 1, NotSorted = 2 };
  static constexpr int kColumnCount = 4;

  CGxFileListView();
  ~CGxFileListView() override;

  int GetEntryCount() const override;
  CImageFile* GetEntry(int row) const override;

  // Makes an entry for path and, when it names a usable image, inserts its
  // row at position (-1: after the last row). Reports nothing.
  bool AddFile(CString path, int position);
  // Adds a file, or every usable image of a folder and its sub-folders in
  // the order the file system lists them. A folder met twice (through a
  // link) is not entered again; an unreadable sub-folder is skipped.
  void AddPath(CString path);

  // Whether the rows changed since the list was last saved or opened (or
  // the program started) and there are rows to lose.
  bool IsListChanged() const { return m_changed && GetEntryCount() > 0; }
  // The rows as they are now count as the list the user opened.
  void SetListUnchanged() { m_changed = false; }
  // Asks before a changed list is dropped; true when nothing would be lost
  // or the user agrees.
  bool MayDiscardList();
  // Writes the rows' paths as a saved list; throws the message to show.
  void SaveList(const CString& path);
  // Replaces the rows by the usable files of a saved list, in its order;
  // names that are missing or no usable image are reported in one box.
  // Throws the message to show when the list cannot be read.
  void OpenList(const CString& path);

  int GetSortState(int column) const { return m_sortState[static_cast<size_t>(column)]; }
  // The rows sorted by column, as a click on its heading does.
  void SortByColumn(int column);
  // The rows in the order their photos were taken (DateTakenOrder.h), as
  // the View menu's command does; each file is read for its date.
  void SortByDateTaken();

  // The rows as pictures (the thumbnail view) or as the report with its
  // columns; rows, order and selection are the same in both.
  bool IsThumbnailView() const;
  void ShowThumbnails(bool on);
  // Icons asked for and not yet shown (made in the background).
  bool HasPendingIcons() const { return !m_iconTickets.empty(); }
  // Gives the icons finished since the last call to their rows, wherever
  // the rows are now (the application's idle time calls it).
  void TakeFinishedIcons();

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnInitialUpdate() override;
  void OnDropFiles(const std::vector<CString>& paths) override;
  void OnDestroy() override;
  // The columns fit the new width: the path column gives way first, then
  // the name column, so that the properties and the format stay in sight.
  void OnSize(UINT type, int cx, int cy) override;

 private:
  void OnAddFiles();
  void OnAddFolder();
  void OnRemoveSelected();
  void OnRemoveAll();
  void OnMoveUp();
  void OnMoveDown();
  void OnShowFile();
  void OnMakeCatalog();
  void OnBatchConvert();
  void OnBatchReduce();
  void OnSaveList();
  void OnOpenList();
  void OnSortByDateTaken() { SortByDateTaken(); }
  void OnUpdateAlways(CCmdUI* ui);
  void OnUpdateHasSelection(CCmdUI* ui);
  void OnUpdateNotEmpty(CCmdUI* ui);
  void OnUpdateMoveUp(CCmdUI* ui);
  void OnUpdateMoveDown(CCmdUI* ui);
  void OnColumnClick(NMHDR* header, LRESULT* result);
  void OnDoubleClick(NMHDR* header, LRESULT* result);
  void OnReturn(NMHDR* header, LRESULT* result);

  std::vector<int> SelectedRows() const;
  bool CanMoveUp() const;
  bool CanMoveDown() const;
  void SwapRows(int a, int b);
  void DeleteRow(int row);
  void DeleteAllRows();
  void ResetSortStates();
  void ScanFolder(const CString& folder);

  // The thumbnail view (GxFileListIcons.cpp).
  void MapViewCommands();
  void OnReportView();
  void OnThumbnailView();
  void OnUpdateReportView(CCmdUI* ui);
  void OnUpdateThumbnailView(CCmdUI* ui);
  // Asks the workers for the icon of row's entry unless it has one.
  void RequestIcon(int row);
  // The entry's icon is no longer wanted (its row goes).
  void ForgetIcon(const CImageFile* entry);
  void StopIcons();

  std::array<int, kColumnCount> m_sortState{NotSorted, NotSorted, NotSorted, NotSorted};
  bool m_changed = false;

  std::unique_ptr<CThumbnailIconMaker> m_iconMaker;
  // The ticket of each entry whose icon is being made.
  std::unordered_map<const CImageFile*, std::uint64_t> m_iconTickets;
  std::uint64_t m_nextIconTicket = 1;
};
