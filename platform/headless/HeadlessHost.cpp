/*
 * Stands in for a user and a screen: requests from the UI layer are recorded and answered at once
 * from queues, scripts or a policy. While the host lives it is the installed UI host, and its
 * destructor puts the previous one back. Modal windows and file choosers run their script
 * synchronously inside the call that shows them, so a script may open further windows, which take
 * the next queued entries. An empty chooser queue means cancel.
 */
#include "platform/headless/HeadlessHost.h"

#include <algorithm>
#include <stdexcept>

#include "platform/ui/App.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/UiCore.h"
#include "platform/ui/UserInput.h"

// Each host starts and leaves an empty message queue, so that one test's
// left-over input (a quit request) never reaches the next.
CHeadlessHost::CHeadlessHost() {
  m_previous = SetUiHost(this);
  ClearMessageQueue();
}

CHeadlessHost::~CHeadlessHost() {
  ClearMessageQueue();
  // Restores the previous host only while this one is still installed, so that hosts destroyed out
  // of order do not displace a newer one.
  if (GetUiHost() == this) SetUiHost(m_previous);
}

int CHeadlessHost::Answer(const RecordedBox& box) {
  // A queued answer goes before the policy and is returned as it is, without a check that the box
  // has such a button.
  if (!m_answers.empty()) {
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
  }
  const UINT type = box.flags & MB_TYPEMASK;
  const bool yesNo = type == MB_YESNO || type == MB_YESNOCANCEL;
  switch (m_policy) {
    case Policy::Yes:
      return yesNo ? IDYES : DefaultBoxAnswer(box.flags);
    case Policy::No:
      // No picks the refusing button where there is one: IDNO, or IDCANCEL for OK/Cancel and
      // Retry/Cancel. Other types get their default.
      if (yesNo) return IDNO;
      return type == MB_OKCANCEL || type == MB_RETRYCANCEL ? IDCANCEL : DefaultBoxAnswer(box.flags);
    case Policy::Ask:
      // A box with just an OK button leaves nothing to ask, so it takes its default answer.
      if (m_asker && type != MB_OK) return m_asker(box);
      return DefaultBoxAnswer(box.flags);
    case Policy::DefaultButton:
      break;
  }
  return DefaultBoxAnswer(box.flags);
}

int CHeadlessHost::MessageBox(const CString& text, const CString& caption, UINT flags) {
  // Held while the observers and the asker run, so boxes of several threads are handled one by
  // one. Those callbacks must not show a box themselves: the mutex is not recursive.
  std::lock_guard<std::mutex> lock(m_boxMutex);
  RecordedBox box{text, caption, flags, 0};
  if (m_observer) m_observer(box);
  box.answer = Answer(box);
  if (m_answerObserver) m_answerObserver(box);
  m_boxes.push_back(box);
  return box.answer;
}

// -1 stands for no result yet, and also for a window that is neither a dialog nor a sheet.
int CHeadlessHost::ResultOf(CWnd& window) {
  if (auto* dialog = dynamic_cast<CDialog*>(&window)) return dialog->GetModalResult();
  if (auto* sheet = dynamic_cast<CPropertySheet*>(&window)) return sheet->GetModalResult();
  return -1;
}

void CHeadlessHost::RunModalLoop(CWnd& window) {
  RecordedDialog record;
  if (auto* dialog = dynamic_cast<CDialog*>(&window)) record.id = dialog->GetTemplateId();
  record.caption = window.GetWindowText();
  DialogScript script;
  if (!m_scripts.empty()) {
    // Taken off the queue before it runs, so a dialog opened by the script gets the next entry. A
    // script found by id is copied and stays for later runs.
    script = std::move(m_scripts.front());
    m_scripts.pop_front();
  } else if (auto it = m_byId.find(record.id); it != m_byId.end()) {
    script = it->second;
  }
  // An index, not a reference: a nested dialog appends to m_dialogs too and may move its elements.
  const size_t index = m_dialogs.size();
  m_dialogs.push_back(record);
  if (script) {
    m_dialogs[index].scripted = true;
    CWindowDriver driver(window);
    script(driver);
  }
  // Nobody is there to answer: the window is cancelled, by force if its
  // own Cancel refuses.
  if (ResultOf(window) == -1 && window.GetSafeHwnd()) UserInput::PressKey(window.GetSafeHwnd(), VK_ESCAPE);
  if (ResultOf(window) == -1) {
    if (auto* dialog = dynamic_cast<CDialog*>(&window)) dialog->EndDialog(IDCANCEL);
    if (auto* sheet = dynamic_cast<CPropertySheet*>(&window)) sheet->EndDialog(IDCANCEL);
  }
  m_dialogs[index].result = ResultOf(window);
}

void CHeadlessHost::CollectEvents() {
  if (std::this_thread::get_id() != m_thread) return;
  ++m_pumps;
  auto range = m_pumpEvents.equal_range(m_pumps);
  // Due events are copied out and erased before any runs, because one may call AtPump or pump
  // again. An event added during pump 3 for pump 3 does not run, as the next count is 4.
  std::vector<std::function<void()>> due;
  for (auto it = range.first; it != range.second; ++it) due.push_back(it->second);
  m_pumpEvents.erase(range.first, range.second);
  for (auto& fn : due) AfxCallGuarded(fn);
}

int CHeadlessHost::RunApplication(CWinApp& app) {
  app.OnIdle(0);
  return 0;
}

CFileChooserDriver::CFileChooserDriver(CFileDialog& dialog, const FileChooserRequest& request)
    : m_dialog(dialog), m_request(request) {}

bool CFileChooserDriver::HasPanel() const { return m_dialog.GetSafeHwnd() != nullptr; }

CWindowDriver CFileChooserDriver::Panel() const {
  if (!HasPanel()) throw std::logic_error("the file dialog has no extra panel");
  return CWindowDriver(m_dialog.GetSafeHwnd());
}

CDC CFileChooserDriver::DrawItem(UINT id) const {
  WndNode* control = Panel().Control(id);
  if (control->kind != WndKind::OwnerDraw) throw std::logic_error("the control is not drawn by its owner");
  // The area starts at 0,0 because the surface holds this control alone: a control at x 10 to 90
  // and y 20 to 45 gets an 80 by 25 surface.
  const CRect area(0, 0, control->rect.Width(), control->rect.Height());
  CDC dc(area.Width(), area.Height(), GetSysColor(COLOR_BTNFACE));
  AfxCallGuarded([&] { m_dialog.OnDrawItem(id, &dc, area); });
  return dc;
}

void CFileChooserDriver::Select(const CString& path) {
  // Set before the event, so that the handler finds the new selection.
  m_dialog.SetCurrentSelection(path);
  AfxCallGuarded([this] { m_dialog.OnFileNameChange(); });
}

bool CFileChooserDriver::Accept(std::vector<CString> paths) {
  if (paths.empty() && !m_dialog.GetCurrentSelection().IsEmpty()) paths.push_back(m_dialog.GetCurrentSelection());
  if (paths.empty()) return false;
  BOOL ok = FALSE;
  AfxCallGuarded([this, &ok] { ok = m_dialog.OnFileNameOK(); });
  // A refusal changes neither the paths nor the done state, so the script can try again.
  if (!ok) return false;
  m_paths = std::move(paths);
  m_accepted = true;
  m_done = true;
  return true;
}

// The dialog object sees the events a shown dialog gives it: ready, the
// answer's first name selected, and the name accepted (which it may refuse).
// A scripted chooser gives them as its script does.
bool CHeadlessHost::ChooseFiles(CFileDialog& dialog, const FileChooserRequest& request, FileChooserResult& result) {
  m_fileRequests.push_back(request);
  if (dialog.GetSafeHwnd()) dialog.ShowWindow(SW_SHOW);
  dialog.OnInitDone();
  result.filterIndex = request.filterIndex;
  if (!m_fileScripts.empty()) {
    const FileChooserScript script = std::move(m_fileScripts.front());
    m_fileScripts.pop_front();
    CFileChooserDriver driver(dialog, request);
    script(driver);
    if (!driver.Accepted()) return false;
    result.paths = driver.Paths();
    return true;
  }
  // With no script and no queued files the chooser counts as cancelled; so does an empty queued
  // list.
  if (m_files.empty()) return false;
  result.paths = std::move(m_files.front());
  m_files.pop_front();
  if (result.paths.empty()) return false;
  // Only the first path becomes the selection. If OnFileNameOK refuses, result.paths stays filled
  // and the false return is what tells the caller to ignore it.
  dialog.SetCurrentSelection(result.paths.front());
  dialog.OnFileNameChange();
  return dialog.OnFileNameOK() != FALSE;
}

bool CHeadlessHost::ChooseFolder(const FolderChooserRequest& request, CString& folder) {
  m_folderRequests.push_back(request);
  if (m_folders.empty()) return false;
  const FolderAnswer answer = m_folders.front();
  m_folders.pop_front();
  // An empty folder, queued or as the start folder, counts as cancel and leaves the caller's
  // folder untouched.
  const CString chosen = answer.okWithoutChoice ? FolderChooserStart(request) : answer.folder;
  if (chosen.IsEmpty()) return false;
  folder = chosen;
  return true;
}

bool CHeadlessHost::ChooseColour(COLORREF& colour) {
  ++m_colourRequests;
  if (m_colours.empty()) return false;
  const std::optional<COLORREF> answer = m_colours.front();
  m_colours.pop_front();
  // A queued nullopt is a cancel, like an empty queue; colour keeps its value.
  if (!answer) return false;
  colour = *answer;
  return true;
}

bool CHeadlessHost::SendCommand(CWnd& frame, UINT id) { return UserInput::Command(frame.GetSafeHwnd(), id); }

bool CHeadlessHost::PressKey(CWnd& window, UINT key, UINT modifiers) {
  return UserInput::PressKey(window.GetSafeHwnd(), key, modifiers);
}

bool CHeadlessHost::PostKey(CWnd& window, UINT key, UINT modifiers) {
  return UserInput::PostKey(window.GetSafeHwnd(), key, modifiers);
}

namespace {
void EraseTree(WndNode* node) {
  // IsLive comes first because node may have been destroyed by an earlier handler. A hidden window
  // ends the walk for its whole subtree.
  if (!UiCore::IsLive(node) || !node->visible) return;
  const CSize size = node->ClientSize();
  CDC dc(std::max(0, size.cx), std::max(0, size.cy), GetSysColor(COLOR_BTNFACE));
  AfxCallGuarded([&] { node->wnd->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc)); });
  // A handler may add or remove children: walk a copy.
  std::vector<WndNode*> children;
  // The erase handler may have destroyed the window itself, so this is tested before its children
  // are read.
  if (!UiCore::IsLive(node)) return;
  for (auto& child : node->children) children.push_back(child.get());
  for (WndNode* child : children) EraseTree(child);
}
}  // namespace

void CHeadlessHost::Repaint(CWnd& window) { EraseTree(window.GetSafeHwnd()); }

void CHeadlessHost::SetBusyCursor(bool busy) {
  // Counts changes from idle to busy: true, true, false, true makes two starts.
  if (busy && !m_busy) ++m_busyStarts;
  m_busy = busy;
}

bool CHeadlessHost::ShellOpen(const CString& path) {
  // The path is just recorded and success reported; nothing is opened.
  m_shellOpens.push_back(path);
  return true;
}

CRect CHeadlessHost::ScreenRect() { return m_screen; }

int CHeadlessHost::SystemMetric(int index) {
  // The screen size comes from m_screen, so that it agrees with ScreenRect after SetScreenRect.
  if (index == SM_CXSCREEN) return m_screen.Width();
  if (index == SM_CYSCREEN) return m_screen.Height();
  return CUiHost::SystemMetric(index);
}
