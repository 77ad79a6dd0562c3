// The host for tests and the command line: every box is recorded, and its
// answer comes from a queue the test fills, else from a policy. Dialogs run
// scripts that drive them by control id; choosers answer from queues;
// pumping runs scripted events; commands and keys go to frames by id.
//
//   CHeadlessHost host;
//   host.QueueDialog([](CWindowDriver& d) { d.Type(1030, "320"); d.Ok(); });
//   host.QueueFiles({"/tmp/a.bmp", "/tmp/b.png"});   // next file chooser
//   host.QueueFileChooser([](CFileChooserDriver& c) {  // next file chooser, live
//     c.Select("/tmp/a.bmp"); c.Click(5006); c.Accept();
//   });
//   host.QueueFolder("/tmp/out");                     // next folder chooser
//   host.QueueFolderOk();                             // ... OK where it opened
//   host.AtPump(3, [&] { host.PostKey(progress, VK_ESCAPE); });  // third pump
//   host.SendCommand(frame, 32774);                   // menu command
//   host.PressKey(frame, VK_DELETE, FCONTROL);        // accelerator
//   host.Repaint(statusBar);                          // erase requests
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/headless/WindowDriver.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Dc.h"
#include "platform/ui/UiHost.h"

// Drives a file chooser as a user would while it is shown: selections,
// the controls of its extra panel, OK and Cancel. Each event reaches the
// dialog object's handler at once.
class PX_DLL_EXPORT CFileChooserDriver {
 public:
  CFileChooserDriver(CFileDialog& dialog, const FileChooserRequest& request);

  CFileDialog& Dialog() const { return m_dialog; }
  const FileChooserRequest& Request() const { return m_request; }
  // The extra panel, driven by control id; throws std::logic_error when
  // the dialog has none.
  bool HasPanel() const;
  CWindowDriver Panel() const;
  bool Click(UINT id) { return Panel().Click(id); }
  CString Text(UINT id) const { return Panel().Text(id); }
  int Check(UINT id) const { return Panel().Check(id); }
  // What the owner-drawn control id of the panel shows: its owner's
  // painting into a memory surface of the control's size, filled with the
  // button face colour first.
  CDC DrawItem(UINT id) const;

  // The selection became path ("" for none): the selection-change event.
  void Select(const CString& path);
  // OK with paths (none: the current selection). False when the dialog
  // refused the name; it then stays open.
  bool Accept(std::vector<CString> paths = {});
  void Cancel() { m_done = true; }

  bool Accepted() const { return m_accepted; }
  bool Done() const { return m_done; }
  const std::vector<CString>& Paths() const { return m_paths; }

 private:
  CFileDialog& m_dialog;
  FileChooserRequest m_request;
  std::vector<CString> m_paths;
  bool m_accepted = false;
  bool m_done = false;
};

struct RecordedBox {
  CString text;
  CString caption;
  UINT flags = 0;
  int answer = 0;
};

struct RecordedDialog {
  UINT id = 0;       // template id (0 for a property sheet)
  CString caption;
  int result = -1;   // IDOK, IDCANCEL, ...
  bool scripted = false;
};

class PX_DLL_EXPORT CHeadlessHost : public CUiHost {
 public:
  // How a box is answered when the queue is empty.
  enum class Policy { DefaultButton, Yes, No, Ask };
  using DialogScript = std::function<void(CWindowDriver&)>;
  using FileChooserScript = std::function<void(CFileChooserDriver&)>;

  CHeadlessHost();
  ~CHeadlessHost() override;

  // ---- boxes -------------------------------------------------------------
  // Boxes of every thread are recorded (in the order they were shown).
  int MessageBox(const CString& text, const CString& caption, UINT flags) override;
  void QueueAnswer(int answer) { m_answers.push_back(answer); }
  void SetPolicy(Policy policy) { m_policy = policy; }
  // Asked for a box under Policy::Ask (the command line's terminal prompt).
  void SetAsker(std::function<int(const RecordedBox&)> asker) { m_asker = std::move(asker); }
  // Called for every box as it is shown (the command line prints them).
  void SetObserver(std::function<void(const RecordedBox&)> observer) { m_observer = std::move(observer); }
  // Called for every box once it has its answer.
  void SetAnswerObserver(std::function<void(const RecordedBox&)> observer) { m_answerObserver = std::move(observer); }
  const std::vector<RecordedBox>& Boxes() const { return m_boxes; }
  // Forgets the boxes shown so far and gives their memory back.
  void ClearBoxes() { m_boxes = {}; }

  // ---- dialogs -------------------------------------------------------------
  // The script for the next modal dialog or sheet (first queued, first
  // used). A script that leaves the window open is followed by Cancel.
  void QueueDialog(DialogScript script) { m_scripts.push_back(std::move(script)); }
  // The script for every run of dialog templateId (used when the queue is
  // empty).
  void OnDialog(UINT templateId, DialogScript script) { m_byId[templateId] = std::move(script); }
  const std::vector<RecordedDialog>& Dialogs() const { return m_dialogs; }
  // Forgets the dialogs run so far and gives their memory back.
  void ClearDialogs() { m_dialogs = {}; }
  size_t PendingDialogScripts() const { return m_scripts.size(); }

  // ---- choosers -------------------------------------------------------------
  // The next file chooser's answer (empty: cancel).
  void QueueFiles(std::vector<CString> paths) { m_files.push_back(std::move(paths)); }
  // A script for the next file chooser, used before any queued answer. It
  // runs once the dialog is ready; a script that neither accepts nor
  // cancels is followed by Cancel.
  void QueueFileChooser(FileChooserScript script) { m_fileScripts.push_back(std::move(script)); }
  // The next folder chooser's answer (empty: cancel).
  void QueueFolder(const CString& folder) { m_folders.push_back(FolderAnswer{folder, false}); }
  // The next folder chooser is closed with OK and no choice of the user's:
  // it gives the folder it opened at (FolderChooserStart).
  void QueueFolderOk() { m_folders.push_back(FolderAnswer{CString(), true}); }
  void QueueColour(std::optional<COLORREF> colour) { m_colours.push_back(colour); }
  const std::vector<FileChooserRequest>& FileRequests() const { return m_fileRequests; }
  const std::vector<FolderChooserRequest>& FolderRequests() const { return m_folderRequests; }
  int ColourRequests() const { return m_colourRequests; }

  // ---- pumping, commands, keys ---------------------------------------------------
  // Runs fn at the n-th call of AfxCollectEvents (1 = the first) on the
  // thread that made the host; other threads' calls do nothing.
  void AtPump(int n, std::function<void()> fn) { m_pumpEvents.emplace(n, std::move(fn)); }
  int PumpCount() const { return m_pumps; }
  // A command of a frame as the menu sends it; false when it is disabled
  // or nobody handles it.
  bool SendCommand(CWnd& frame, UINT id);
  // A key as the user presses it on window, dispatched at once.
  bool PressKey(CWnd& window, UINT key, UINT modifiers = 0);
  // A key put in the queue only (a pumping run sees it).
  bool PostKey(CWnd& window, UINT key, UINT modifiers = 0);
  // Repaints window as a toolkit does: the background-erase request
  // (WM_ERASEBKGND with a surface of the window's size) to the window and
  // then to each of its shown descendants, parents first.
  void Repaint(CWnd& window);

  // ---- desktop ------------------------------------------------------------
  bool IsBusy() const { return m_busy; }
  int BusyStarts() const { return m_busyStarts; }
  const std::vector<CString>& ShellOpens() const { return m_shellOpens; }
  void SetScreenRect(const CRect& rect) { m_screen = rect; }

  // ---- the host interface --------------------------------------------------
  void RunModalLoop(CWnd& window) override;
  void CollectEvents() override;
  int RunApplication(CWinApp& app) override;
  bool ChooseFiles(CFileDialog& dialog, const FileChooserRequest& request, FileChooserResult& result) override;
  bool ChooseFolder(const FolderChooserRequest& request, CString& folder) override;
  bool ChooseColour(COLORREF& colour) override;
  void SetBusyCursor(bool busy) override;
  bool ShellOpen(const CString& path) override;
  CRect ScreenRect() override;
  int SystemMetric(int index) override;

 private:
  int Answer(const RecordedBox& box);
  static int ResultOf(CWnd& window);

  std::mutex m_boxMutex;
  std::thread::id m_thread = std::this_thread::get_id();
  std::vector<RecordedBox> m_boxes;
  std::deque<int> m_answers;
  Policy m_policy = Policy::DefaultButton;
  std::function<int(const RecordedBox&)> m_asker;
  std::function<void(const RecordedBox&)> m_observer;
  std::function<void(const RecordedBox&)> m_answerObserver;

  std::deque<DialogScript> m_scripts;
  std::map<UINT, DialogScript> m_byId;
  std::vector<RecordedDialog> m_dialogs;

  std::deque<std::vector<CString>> m_files;
  std::deque<FileChooserScript> m_fileScripts;
  struct FolderAnswer {
    CString folder;
    bool okWithoutChoice;
  };
  std::deque<FolderAnswer> m_folders;
  std::deque<std::optional<COLORREF>> m_colours;
  std::vector<FileChooserRequest> m_fileRequests;
  std::vector<FolderChooserRequest> m_folderRequests;
  int m_colourRequests = 0;

  std::multimap<int, std::function<void()>> m_pumpEvents;
  int m_pumps = 0;

  bool m_busy = false;
  int m_busyStarts = 0;
  std::vector<CString> m_shellOpens;
  CRect m_screen{0, 0, 1024, 768};
  CUiHost* m_previous = nullptr;
};
