// The frame window with its menu, toolbar, status bar and accelerators; the
// document, the view and the list view; the single-document template.
//
// A main window:
//   class CMainFrame : public CFrameWnd {
//    protected:
//     BOOL OnCreate() override {                      // the frame exists
//       if (!m_toolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS |
//                               CBRS_FLYBY) || !m_toolBar.LoadToolBar(128)) return FALSE;
//       static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_KANA, ID_INDICATOR_CAPS,
//                                         ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
//       if (!m_statusBar.Create(this) || !m_statusBar.SetIndicators(indicators, 5)) return FALSE;
//       return TRUE;
//     }
//     CStatusBar m_statusBar; CToolBar m_toolBar;
//   };
// LoadFrame(128) takes menu 128 (MenuTemplate), accelerators 128
// (AccelTemplate) and the caption (string 128 up to its first line break).
// Commands go to the active view, its document, the frame, then the
// application (MapCommand in any of them). Update-UI (MapUpdateUI) runs on
// idle over menu entries and toolbar buttons; a command that nobody handles
// is disabled. A command's prompt is the string resource of its id: the
// status-bar text, a line break, the tool tip. ID_VIEW_TOOLBAR and
// ID_VIEW_STATUS_BAR show and hide the bars; ID_APP_EXIT and ID_FILE_NEW
// are the application's.
//
// Headless: host.SendCommand(frame, id) (refused when update-UI disables
// it), host.PressKey(frame, VK_DELETE, FCONTROL) (through the
// accelerators), frame.IsCommandEnabled(id), frame.FindMenuEntry(id).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/ListCtrl.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Wnd.h"

class CDocument;
class CFrameWnd;
class CView;

// A menu entry as the frame keeps it (the host shows these).
struct MenuEntry {
  CString text;  // "&" marks the mnemonic; "\t" separates the key text
  UINT id = 0;
  bool separator = false;
  bool enabled = true;
  bool checked = false;
  std::vector<MenuEntry> popup;
};

// Style bits a view or frame is created with (PreCreateWindow may change them).
struct CREATESTRUCT {
  DWORD style = 0;
  DWORD dwExStyle = 0;
};

class PX_DLL_EXPORT CControlBar : public CWnd {
 public:
  void EnableDocking(DWORD sides) { m_dockSides = sides; }
  DWORD GetDockSides() const { return m_dockSides; }
  DWORD GetBarStyle() const { return m_barStyle; }
  // Height the bar takes in the frame.
  virtual int GetBarHeight() const = 0;

 protected:
  DWORD m_dockSides = 0;
  DWORD m_barStyle = 0;
};

class PX_DLL_EXPORT CToolBar : public CControlBar {
 public:
  using CControlBar::CreateEx;  // the window form stays callable
  BOOL CreateEx(CFrameWnd* parent, DWORD ctrlStyle = TBSTYLE_FLAT,
                DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, UINT id = AFX_IDW_TOOLBAR);
  BOOL Create(CFrameWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_TOOLBAR);
  // Takes the buttons and pictures of the registered toolbar resource.
  BOOL LoadToolBar(UINT resourceId);
  BOOL LoadToolBar(const ToolbarTemplate& toolbar);
  int GetCount() const;
  UINT GetItemID(int index) const;
  int CommandToIndex(UINT id) const;
  const BarItem& GetButton(int index) const;
  int GetBarHeight() const override;
};

class PX_DLL_EXPORT CStatusBar : public CControlBar {
 public:
  BOOL Create(CFrameWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
              UINT id = AFX_IDW_STATUS_BAR);
  // Panes: ID_SEPARATOR for the message pane, else an indicator whose
  // text is the string resource of its id.
  BOOL SetIndicators(const UINT* ids, int count);
  int GetCount() const;
  int CommandToIndex(UINT id) const;
  UINT GetItemID(int index) const;
  BOOL SetPaneText(int index, const char* text, BOOL update = TRUE);
  CString GetPaneText(int index) const;
  void SetPaneInfo(int index, UINT id, UINT style, int width);
  // Where pane index lies, in the bar's client coordinates: the panes sit
  // side by side inside a border of kBorder pixels, kGap apart; a pane of
  // width 0 (the message pane) takes what the others leave. Every host
  // shows the panes there. FALSE (and an empty rectangle) for no pane.
  BOOL GetItemRect(int index, CRect* rect) const;
  int GetBarHeight() const override;
  static constexpr int kBorder = 2;
  static constexpr int kGap = 2;
};

class PX_DLL_EXPORT CDocument : public CCmdTarget {
 public:
  CDocument();
  ~CDocument() override;
  // A new, empty document (the New command): DeleteContents, not modified.
  virtual BOOL OnNewDocument();
  virtual void DeleteContents();
  void SetTitle(const char* title) { m_title = title; }
  const CString& GetTitle() const { return m_title; }
  void SetModifiedFlag(BOOL modified = TRUE) { m_modified = modified != FALSE; }
  BOOL IsModified() const { return m_modified; }
  void AddView(CView* view);
  void RemoveView(CView* view);
  const std::vector<CView*>& GetViews() const { return m_views; }
  void UpdateAllViews(CView* sender, LPARAM hint = 0);

 private:
  CString m_title;
  bool m_modified = false;
  std::vector<CView*> m_views;
};

class PX_DLL_EXPORT CView : public CWnd {
 public:
  CView();
  ~CView() override;
  // Creates the view as the frame's client (id AFX_IDW_PANE_FIRST).
  virtual BOOL CreateView(CFrameWnd* frame, CDocument* document);
  CDocument* GetDocument() const { return m_document; }
  // After the document is new (first creation and every New command).
  virtual void OnInitialUpdate();
  virtual void OnUpdate(CView* sender, LPARAM hint);
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  BOOL OnCmdMsg(UINT id, UINT code) override;
  BOOL OnUpdateCmdMsg(CCmdUI* ui) override;
  BOOL HasCommandHandler(UINT id) override;

 protected:
  // The kind of node the view is: a plain window, or a list control.
  virtual WndKind ViewKind() const { return WndKind::Window; }
  friend class CDocument;
  CDocument* m_document = nullptr;
};

// A view that is a list control (report form through PreCreateWindow:
// cs.style |= LVS_REPORT). Its list's notifications come reflected:
// MapNotifyReflect(LVN_COLUMNCLICK, &CMyView::OnColumnClick).
class PX_DLL_EXPORT CListView : public CView {
 public:
  CListView();
  ~CListView() override;
  CListCtrl& GetListCtrl() { return m_list; }
  BOOL CreateView(CFrameWnd* frame, CDocument* document) override;

 protected:
  WndKind ViewKind() const override { return WndKind::ListCtrl; }

 private:
  CListCtrl m_list;
};

class PX_DLL_EXPORT CFrameWnd : public CWnd {
 public:
  CFrameWnd();
  ~CFrameWnd() override;
  PX_DECLARE_RUNTIME_CLASS()

  // Creates the frame (a top-level window), loads menu and accelerators
  // resourceId and the caption, then calls OnCreate. FALSE when OnCreate fails.
  virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW, CWnd* parent = nullptr);
  // Called by LoadFrame once the window exists; create the bars here.
  virtual BOOL OnCreate();
  void SetActiveView(CView* view);
  CView* GetActiveView() const { return m_activeView; }
  CDocument* GetActiveDocument() const;
  void SetMenu(const MenuTemplate& menu);
  void SetAccelerators(const AccelTemplate& keys);
  const std::vector<MenuEntry>& GetMenuEntries() const { return m_menu; }
  // The entry of command id anywhere in the menu, or null.
  const MenuEntry* FindMenuEntry(UINT id) const;
  const std::vector<ACCEL>& GetAccelerators() const { return m_accel; }

  // Routing: active view (and its document), this frame, the application.
  BOOL OnCmdMsg(UINT id, UINT code) override;
  BOOL OnUpdateCmdMsg(CCmdUI* ui) override;
  BOOL HasCommandHandler(UINT id) override;
  // Runs update-UI for the menu entries and the toolbar buttons.
  virtual void OnIdleUpdateCmdUI();
  // Runs update-UI for id alone and says whether it is enabled.
  bool IsCommandEnabled(UINT id);
  bool IsCommandChecked(UINT id);
  // A command from the menu, the toolbar or a key: sent only when enabled.
  BOOL ExecuteCommand(UINT id);
  // The accelerator for key with modifiers (FCONTROL, FSHIFT, FALT); true
  // when one matched (its command is sent when enabled).
  BOOL TranslateAccelerator(UINT key, UINT modifiers);
  BOOL PreTranslateMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Status bar texts.
  void SetMessageText(const char* text);
  void SetMessageText(UINT id);
  // The bar that shows the prompts (the child of id AFX_IDW_STATUS_BAR), or null.
  CWnd* GetMessageBar() const;
  // The prompt of command id (its string up to the line break).
  virtual void GetMessageString(UINT id, CString& message) const;
  CString GetToolTipText(UINT id) const;
  // The user points at a menu entry or toolbar button (0: nothing).
  void OnMenuSelect(UINT id);

  void ShowControlBar(CControlBar* bar, BOOL show, BOOL delay = FALSE);
  void EnableDocking(DWORD sides) { m_dockSides = sides; }
  void DockControlBar(CControlBar* bar) { (void)bar; }
  CStatusBar* GetStatusBar() const;
  CToolBar* GetToolBar() const;
  // Places bars and the view in the client area.
  void RecalcLayout();
  void OnClose() override;
  void OnDropFiles(const std::vector<CString>& paths) override;

 private:
  friend class CControlBar;
  friend class CToolBar;
  friend class CStatusBar;
  void OnViewToolBar();
  void OnViewStatusBar();
  void OnUpdateViewToolBar(CCmdUI* ui);
  void OnUpdateViewStatusBar(CCmdUI* ui);
  void UpdateEntry(MenuEntry& entry, bool& changed);

  CView* m_activeView = nullptr;
  std::vector<MenuEntry> m_menu;
  std::vector<ACCEL> m_accel;
  std::vector<CControlBar*> m_bars;
  DWORD m_dockSides = 0;
};

// Joins a document, a frame and a view for a program with one document.
class PX_DLL_EXPORT CSingleDocTemplate {
 public:
  CSingleDocTemplate(UINT resourceId, std::function<CDocument*()> makeDocument,
                     std::function<CFrameWnd*()> makeFrame, std::function<CView*()> makeView);
  ~CSingleDocTemplate();
  // A new document (path null): the first time it makes the document, the
  // frame (LoadFrame(resourceId)) and the view; later it renews the
  // document. Then the view's OnInitialUpdate. Null when creation failed.
  CDocument* OpenDocumentFile(const char* path);
  CDocument* GetDocument() const { return m_document.get(); }
  CFrameWnd* GetFrame() const { return m_frame.get(); }
  CView* GetView() const { return m_view.get(); }
  UINT GetResourceId() const { return m_resourceId; }

 private:
  UINT m_resourceId;
  std::function<CDocument*()> m_makeDocument;
  std::function<CFrameWnd*()> m_makeFrame;
  std::function<CView*()> m_makeView;
  std::unique_ptr<CDocument> m_document;
  std::unique_ptr<CView> m_view;
  std::unique_ptr<CFrameWnd> m_frame;
};
