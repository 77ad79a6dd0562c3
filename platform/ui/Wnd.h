// Windows of the toolkit-neutral layer. A CWnd is the program's handle on a
// window node (WndNode.h); controls are child nodes found by id. Handlers
// are registered in the class's constructor with the Map* functions of
// CCmdTarget (see Dialog.h for a complete example). A window belongs to the
// thread that made it (UiQueue.h) and is used on that thread; only a
// progress bar's range and position may also be set from another thread.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/base/Object.h"
#include "platform/ui/UiDefs.h"
#include "platform/ui/WndNode.h"

class CCmdUI;
class CDC;
class CWnd;
namespace UiCore {
struct Access;
}

// The request to fill the background before painting; wParam is the CDC*.
constexpr UINT WM_ERASEBKGND = 0x0014;

// The header of a notification with a payload (list control, tab strip).
struct NMHDR {
  WndNode* hwndFrom = nullptr;
  UINT_PTR idFrom = 0;
  UINT code = 0;
};

// A target of commands and notifications. Derived classes register their
// handlers once, in their constructor:
//   MapClicked(IDC_BROWSE, &CMyDlg::OnBrowse);
//   MapChange(IDC_WIDTH, &CMyDlg::OnChangeWidth);
//   MapCommand(ID_EDIT_ADD, &CMyView::OnAdd);
//   MapUpdateUI(ID_EDIT_ADD, &CMyView::OnUpdateAdd);
//   MapNotify(LVN_COLUMNCLICK, IDC_LIST, &CMyDlg::OnColumnClick);
// The member functions may be private; T is the registering class.
class PX_DLL_EXPORT CCmdTarget : public CObject {
 public:
  CCmdTarget();
  ~CCmdTarget() override;
  CCmdTarget(const CCmdTarget&) = delete;
  CCmdTarget& operator=(const CCmdTarget&) = delete;

  // A command (menu, toolbar, accelerator: code CN_COMMAND) or a control
  // notification (BN_CLICKED, EN_CHANGE, ...) for id. True when a handler
  // of this target took it. Frames override it to route further.
  virtual BOOL OnCmdMsg(UINT id, UINT code);
  // Asks the update handler of ui->m_nID; true when one ran.
  virtual BOOL OnUpdateCmdMsg(CCmdUI* ui);
  // True when this target (or, for frames, its route) has a command
  // handler for id; a command without one is disabled by update-UI.
  virtual BOOL HasCommandHandler(UINT id);
  // A notification with a payload; true when a handler took it.
  BOOL OnNotifyMsg(UINT id, NMHDR* header, LRESULT* result);
  // The notification reflected to the control's own object.
  BOOL OnReflectMsg(NMHDR* header, LRESULT* result);

 protected:
  template <class T>
  void MapCommand(UINT id, void (T::*fn)()) {
    MapControl(CN_COMMAND, id, fn);
  }
  template <class T>
  void MapControl(UINT code, UINT id, void (T::*fn)()) {
    T* self = static_cast<T*>(this);
    AddEntry(Kind::Command, code, id, [self, fn](NMHDR*, LRESULT*, CCmdUI*) { (self->*fn)(); });
  }
  template <class T>
  void MapClicked(UINT id, void (T::*fn)()) {
    MapControl(BN_CLICKED, id, fn);
  }
  template <class T>
  void MapChange(UINT id, void (T::*fn)()) {
    MapControl(EN_CHANGE, id, fn);
  }
  template <class T>
  void MapSelChange(UINT id, void (T::*fn)()) {
    MapControl(CBN_SELCHANGE, id, fn);
  }
  // A slider or up-down control id was moved by the user.
  template <class T>
  void MapScroll(UINT id, void (T::*fn)()) {
    MapControl(NM_POSCHANGED, id, fn);
  }
  template <class T>
  void MapUpdateUI(UINT id, void (T::*fn)(CCmdUI*)) {
    T* self = static_cast<T*>(this);
    AddEntry(Kind::UpdateUI, 0, id, [self, fn](NMHDR*, LRESULT*, CCmdUI* ui) { (self->*fn)(ui); });
  }
  template <class T>
  void MapNotify(UINT code, UINT id, void (T::*fn)(NMHDR*, LRESULT*)) {
    T* self = static_cast<T*>(this);
    AddEntry(Kind::Notify, code, id, [self, fn](NMHDR* h, LRESULT* r, CCmdUI*) { (self->*fn)(h, r); });
  }
  // A notification that the window's own control sends (a list view
  // handling the clicks on its own list).
  template <class T>
  void MapNotifyReflect(UINT code, void (T::*fn)(NMHDR*, LRESULT*)) {
    T* self = static_cast<T*>(this);
    AddEntry(Kind::Reflect, code, 0, [self, fn](NMHDR* h, LRESULT* r, CCmdUI*) { (self->*fn)(h, r); });
  }

 private:
  enum class Kind { Command, UpdateUI, Notify, Reflect };
  using Handler = std::function<void(NMHDR*, LRESULT*, CCmdUI*)>;
  struct Entry {
    Kind kind;
    UINT code;
    UINT id;
    Handler fn;
  };
  void AddEntry(Kind kind, UINT code, UINT id, Handler fn);
  const Entry* Find(Kind kind, UINT code, UINT id) const;

  std::vector<Entry> m_entries;
};

// The state that an update handler sets for one command: the menu item
// or toolbar button it stands for follows it.
class PX_DLL_EXPORT CCmdUI {
 public:
  explicit CCmdUI(UINT id) : m_nID(id) {}
  virtual ~CCmdUI() = default;
  virtual void Enable(BOOL on = TRUE) {
    m_enabled = on != FALSE;
    m_enableChanged = true;
  }
  virtual void SetCheck(int check = 1) {
    m_check = check;
    m_checkChanged = true;
  }
  virtual void SetText(const char* text) {
    m_text = text;
    m_textChanged = true;
  }

  UINT m_nID;
  bool m_enabled = true;
  bool m_enableChanged = false;
  int m_check = 0;
  bool m_checkChanged = false;
  CString m_text;
  bool m_textChanged = false;
};

class PX_DLL_EXPORT CWnd : public CCmdTarget {
 public:
  CWnd();
  ~CWnd() override;
  PX_DECLARE_RUNTIME_CLASS()

  // ---- creation and identity -------------------------------------------
  // Creates a window of kind Window (or, through the control classes, a
  // control). parent null makes a top-level window; rect is in the
  // parent's client coordinates (screen coordinates for a top-level one).
  virtual BOOL CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                        const CRect& rect, CWnd* parent, UINT id);
  BOOL Create(const char* className, const char* windowName, DWORD style, const CRect& rect, CWnd* parent,
              UINT id);
  // Destroys the window and its children; the object stays.
  virtual BOOL DestroyWindow();
  WndNode* GetSafeHwnd() const { return m_node; }
  bool IsWindowCreated() const { return m_node != nullptr; }
  // The object that handles node's messages (its permanent object).
  static CWnd* FromNode(WndNode* node);
  // Attaches this object to an existing node as an extra handle (what
  // DDX_Control does); messages still go to the node's own object.
  void Attach(WndNode* node);
  void Detach();
  // The object made for a node that no program object claims (a template
  // control): an instance of the control class of its kind.
  static std::unique_ptr<CWnd> MakeWrapperForNode(WndKind kind);

  UINT GetDlgCtrlID() const;
  WndKind GetKind() const;
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  void ModifyStyle(DWORD remove, DWORD add);
  CWnd* GetParent() const;
  CWnd* GetOwner() const;
  void SetOwner(CWnd* owner);
  CWnd* GetTopLevelParent() const;
  // A direct child by id, or null.
  CWnd* GetDlgItem(UINT id) const;
  // The child as its control class (CEdit, CSliderCtrl, ...), or null
  // when it is missing or of another kind.
  template <class T>
  T* GetDlgItemAs(UINT id) const {
    return dynamic_cast<T*>(GetDlgItem(id));
  }
  // The children in creation (tab) order.
  std::vector<CWnd*> GetChildren() const;

  // ---- text ------------------------------------------------------------
  // Setting the text of an edit sends EN_CHANGE to its parent, as the
  // original platform does; handlers rely on it.
  void SetWindowText(const char* text);
  void GetWindowText(CString& text) const;
  CString GetWindowText() const;
  int GetWindowTextLength() const;
  void SetDlgItemText(UINT id, const char* text);
  int GetDlgItemText(UINT id, CString& text) const;
  CString GetDlgItemText(UINT id) const;
  void SetDlgItemInt(UINT id, UINT value, BOOL isSigned = TRUE);
  // The child's text as a number; *translated false (and 0) when it is not one.
  UINT GetDlgItemInt(UINT id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;

  // ---- state -----------------------------------------------------------
  // Returns nonzero when the window was disabled before.
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  // Returns nonzero when the window was visible before.
  BOOL ShowWindow(int command);
  // Visible itself and all its ancestors.
  BOOL IsWindowVisible() const;
  void CheckDlgButton(UINT id, UINT check);
  UINT IsDlgButtonChecked(UINT id) const;
  // Checks id and clears the other radio buttons of first..last.
  void CheckRadioButton(UINT first, UINT last, UINT check);
  // The checked radio button of first..last, or 0.
  int GetCheckedRadioButton(UINT first, UINT last) const;

  // ---- geometry (pixels) -----------------------------------------------
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void MoveWindow(const CRect& rect, BOOL repaint = TRUE);
  BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
  void GetWindowRect(CRect* rect) const;  // screen coordinates
  void GetClientRect(CRect* rect) const;
  void ClientToScreen(CPoint* point) const;
  void ClientToScreen(CRect* rect) const;
  void ScreenToClient(CPoint* point) const;
  void ScreenToClient(CRect* rect) const;
  // Centres a top-level window on its owner (or the screen).
  void CenterWindow(CWnd* alternateOwner = nullptr);

  // ---- focus, font, colours, cursor ------------------------------------
  CWnd* SetFocus();
  // The focused control of the active window, or null.
  static CWnd* GetFocus();
  void SetFont(CFont* font, BOOL redraw = TRUE);
  // The font in effect for this window (its own or its parent's).
  CFont GetFontInfo() const;
  // Colours of a control's text and background (what a handler of the
  // colour request sets on the original platform).
  void SetColours(COLORREF text, COLORREF background);
  void ClearColours();
  // Cursor and background of a window class (CreateEx of popup windows).
  void SetClassCursor(CursorShape shape);
  void SetClassBackground(COLORREF colour);

  // ---- painting --------------------------------------------------------
  void Invalidate(BOOL erase = TRUE);
  void RedrawWindow();
  void UpdateWindow();
  // Fills the background before OnPaint; true when it did. Hosts send it
  // to windows and controls as WM_ERASEBKGND when they repaint them.
  virtual BOOL OnEraseBkgnd(CDC* dc);
  virtual void OnPaint(CDC* dc);
  // Paints the owner-drawn child id into dc; rect is the child's client area.
  virtual void OnDrawItem(UINT id, CDC* dc, const CRect& rect);

  // ---- messages --------------------------------------------------------
  // From another thread than the window's, the message is handled on the
  // window's thread while the caller waits (0 when that thread has ended).
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // A command or a child's notification; the default asks OnCmdMsg.
  virtual BOOL OnCommand(UINT id, UINT code);
  // A child's notification with a payload; the default offers it to the
  // child's own object (reflection) and then to this window's handlers.
  virtual BOOL OnNotify(UINT id, NMHDR* header, LRESULT* result);
  virtual void OnClose();
  // Keys and other input before the window sees them; true when taken.
  virtual BOOL PreTranslateMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // The window's client area is now cx by cy pixels (the program or the
  // host resized it).
  virtual void OnSize(UINT type, int cx, int cy);
  virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
  virtual void OnChar(UINT ch, UINT repeat, UINT flags);
  virtual void OnLButtonUp(UINT flags, CPoint point);
  // Files dropped on a window that accepts them (DragAcceptFiles).
  virtual void OnDropFiles(const std::vector<CString>& paths);
  void DragAcceptFiles(BOOL accept = TRUE);
  // Called when the window is about to be destroyed, children still there.
  virtual void OnDestroy();

  BOOL SetForegroundWindow();
  void BringWindowToTop();

 protected:
  // Makes a node for this object; used by CreateEx and the dialog builder.
  WndNode* CreateNode(WndKind kind, UINT id, DWORD style, DWORD exStyle, const CString& text, const CRect& rect,
                      CWnd* parent);
  friend struct UiCore::Access;
  // Moves the window right after sibling among its parent's children.
  void PlaceAfter(WndNode* sibling);

  WndNode* m_node = nullptr;
  std::unique_ptr<WndNode> m_ownedNode;  // top-level windows own their node
};

// Shows the failure that ended a handler the way the program shows one: a
// thrown text in a box with the application title, a file exception with
// its message, memory with the memory message. Already-reported failures
// (CUserException) show nothing. Call it from inside a catch block.
PX_DLL_EXPORT void AfxReportCurrentException();
// Runs fn and reports what it throws; false when it threw.
PX_DLL_EXPORT bool AfxCallGuarded(const std::function<void()>& fn);

// The application's main window (set by the application or a test).
PX_DLL_EXPORT CWnd* AfxGetMainWnd();
PX_DLL_EXPORT void AfxSetMainWnd(CWnd* wnd);

// System colours and metrics, from the host.
PX_DLL_EXPORT COLORREF GetSysColor(int index);
PX_DLL_EXPORT int GetSystemMetrics(int index);
