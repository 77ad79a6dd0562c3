// The file list's thumbnail view: the list control in icon form, each row
// with its picture. The pictures are made by a few background workers
// (through the shared thumbnail cache) into a queue of their own, which
// the application's idle time (a timer of the host's while the program
// runs) looks at: the finished pictures are given to their rows on the
// window's thread, and the window never waits for one. The workers touch
// no window.
#include <algorithm>
#include <thread>
#include <utility>

#include "glimmerdex/commands/MessageBoxes.h"
#include "glimmerdex/desktop/GxResource.h"
#include "glimmerdex/desktop/GxFileListView.h"
#include "glimmerdex/engine/ImageFile.h"
#include "glimmerdex/engine/ThumbnailIcons.h"
#include "platform/ui/ListCtrl.h"

namespace {
int IconWorkerCount() {
  const unsigned cores = std::thread::hardware_concurrency();
  return std::clamp(static_cast<int>(cores / 2), 1, 4);
}
}  // namespace

void CGxFileListView::MapViewCommands() {
  MapCommand(GxId::kReportView, &CGxFileListView::OnReportView);
  MapCommand(GxId::kThumbnailView, &CGxFileListView::OnThumbnailView);
  MapUpdateUI(GxId::kReportView, &CGxFileListView::OnUpdateReportView);
  MapUpdateUI(GxId::kThumbnailView, &CGxFileListView::OnUpdateThumbnailView);
}

bool CGxFileListView::IsThumbnailView() const {
  return const_cast<CGxFileListView*>(this)->GetListCtrl().GetView() == LV_VIEW_ICON;
}

void CGxFileListView::ShowThumbnails(bool on) {
  CListCtrl& list = GetListCtrl();
  if (on == IsThumbnailView()) return;
  list.SetView(on ? LV_VIEW_ICON : LV_VIEW_DETAILS);
  if (!on) return;
  for (int row = 0; row < list.GetItemCount(); ++row) RequestIcon(row);
  const int focus = list.GetNextItem(-1, LVNI_FOCUSED);
  if (focus >= 0) list.EnsureVisible(focus, FALSE);
}

void CGxFileListView::OnReportView() { ShowThumbnails(false); }

void CGxFileListView::OnThumbnailView() { ShowThumbnails(true); }

void CGxFileListView::OnUpdateReportView(CCmdUI* ui) {
  ui->Enable(TRUE);
  ui->SetCheck(IsThumbnailView() ? 0 : 1);
}

void CGxFileListView::OnUpdateThumbnailView(CCmdUI* ui) {
  ui->Enable(TRUE);
  ui->SetCheck(IsThumbnailView() ? 1 : 0);
}

void CGxFileListView::RequestIcon(int row) {
  CListCtrl& list = GetListCtrl();
  const CImageFile* entry = GetEntry(row);
  if (!entry || list.GetItemIcon(row) || m_iconTickets.count(entry)) return;
  if (!m_iconMaker) {
    m_iconMaker =
        std::make_unique<CThumbnailIconMaker>(CThumbnailCache(DefaultThumbnailCacheFolder()), IconWorkerCount(),
                                              LibraryBoxes());
  }
  const std::uint64_t ticket = m_nextIconTicket++;
  m_iconTickets[entry] = ticket;
  m_iconMaker->Request(ticket, entry->path);
}

void CGxFileListView::ForgetIcon(const CImageFile* entry) {
  const auto found = m_iconTickets.find(entry);
  if (found == m_iconTickets.end()) return;
  if (m_iconMaker) m_iconMaker->Cancel(found->second);
  m_iconTickets.erase(found);
}

void CGxFileListView::StopIcons() {
  // Joins the workers (the one picture each is making is finished first).
  m_iconMaker.reset();
  m_iconTickets.clear();
}

void CGxFileListView::TakeFinishedIcons() {
  if (!m_iconMaker || m_iconTickets.empty()) return;
  std::vector<ThumbnailIcon> icons = m_iconMaker->TakeFinished();
  if (icons.empty()) return;
  CListCtrl& list = GetListCtrl();
  std::unordered_map<std::uint64_t, int> rowOfTicket;
  for (int row = 0; row < list.GetItemCount(); ++row) {
    const auto found = m_iconTickets.find(GetEntry(row));
    if (found != m_iconTickets.end()) rowOfTicket[found->second] = row;
  }
  for (ThumbnailIcon& icon : icons) {
    const auto found = rowOfTicket.find(icon.ticket);
    if (found == rowOfTicket.end()) continue;  // the row went meanwhile
    m_iconTickets.erase(GetEntry(found->second));
    // A picture that could not be made keeps its text alone.
    if (!icon.made) continue;
    auto picture = std::make_shared<ListIcon>();
    picture->width = icon.pixels.width;
    picture->height = icon.pixels.height;
    picture->rgba = std::move(icon.pixels.rgba);
    list.SetItemIcon(found->second, std::move(picture));
  }
}
