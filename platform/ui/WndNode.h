// The state of one window or control, as the toolkit-neutral layer keeps
// it. The program reaches it through CWnd and the control classes; a host
// reads it to build its widgets and writes user input back only through
// UserInput.h, so that notifications fire the same way under every host.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/ui/UiDefs.h"

class CWnd;
class CUiQueue;

// What a window is. Controls of a dialog template name one of these.
enum class WndKind {
  Window,       // a plain window (popup, frame, view host)
  Dialog,       // a dialog, a property sheet or a property page
  Static,       // text label
  Edit,         // single- or multi-line edit (ES_MULTILINE, ES_READONLY, ES_WANTRETURN)
  PushButton,   // push button; BS_DEFPUSHBUTTON marks the default button
  CheckBox,     // automatic check box
  RadioButton,  // automatic radio button; groups are delimited by WS_GROUP
  GroupBox,     // frame with a caption
  ComboBox,     // drop-down list (no typing)
  ListBox,      // single-selection list box
  UpDown,       // spin buttons attached to a buddy edit
  Slider,       // track bar
  Progress,     // progress bar
  Picture,      // an empty frame (marks an area, draws an etched border)
  OwnerDraw,    // a frame its parent paints through OnDrawItem
  ListCtrl,     // list control in report form
  TabCtrl,      // tab strip (property sheets)
  ToolBar,      // frame toolbar
  StatusBar,    // frame status bar
};

// A font as the layer describes it: face name (Shift-JIS) and size in
// points. The host picks the real font (and maps Japanese faces).
class PX_DLL_EXPORT CFont {
 public:
  CFont() = default;
  CFont(const CString& face, int points) : m_face(face), m_points(points) {}
  // Size in tenths of a point, as the original platform takes it.
  BOOL CreatePointFont(int tenthsOfPoint, const char* face);
  BOOL DeleteObject();
  bool IsCreated() const { return !m_face.IsEmpty() && m_points > 0; }
  const CString& GetFaceName() const { return m_face; }
  int GetPointSize() const { return m_points; }
  bool bold = false;
  friend bool operator==(const CFont& a, const CFont& b) {
    return a.m_face == b.m_face && a.m_points == b.m_points && a.bold == b.bold;
  }

 private:
  CString m_face;
  int m_points = 0;
};

// One column and one row of a list control.
struct ListColumn {
  CString heading;
  int width = 0;
  int format = 0;  // LVCFMT_LEFT, LVCFMT_RIGHT, LVCFMT_CENTER
};
// The picture a row shows in icon view: RGBA pixels, top-down. Rows share
// an icon by holding it.
struct ListIcon {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;
};
struct ListRow {
  std::vector<CString> texts;  // one per column; missing ones read as ""
  DWORD_PTR data = 0;
  UINT state = 0;  // LVIS_SELECTED | LVIS_FOCUSED
  std::shared_ptr<const ListIcon> icon;  // null: none yet
};
struct ListData {
  std::vector<ListColumn> columns;
  std::vector<ListRow> rows;
  DWORD extendedStyle = 0;
  int topIndex = 0;       // first row shown
  int rowHeight = 17;     // set by the host from its font
  int headerHeight = 20;  // set by the host from its font
  // Icon view: the rows as a grid of cells, line after line, each with its
  // icon above its first column's text; topIndex is then the first row of
  // the top line.
  bool iconView = false;
  CSize iconCell{150, 160};  // set by the host from its font
};

// One toolbar button (id 0 is a separator) or one status-bar pane.
struct BarItem {
  UINT id = 0;
  int image = -1;  // toolbar: index of the button's image in the strip
  CString text;    // status bar: the pane's text
  int width = 0;   // status bar: pane width in pixels (0: stretch)
  bool enabled = true;
  bool checked = false;
};

// The picture strip of a toolbar: 0x00RRGGBB pixels, top-down, one button
// image after the other from left to right. Pixels of the key colour are
// transparent (drawn in the button face).
struct BarBitmap {
  std::vector<DWORD> pixels;
  int width = 0;
  int height = 0;
  CSize button{16, 15};
  DWORD keyColour = 0xC0C0C0;
};

// Which part of a node changed; passed to CUiHost::NodeChanged.
enum class UiChange {
  Created,     // the node is new (its children follow it)
  Destroying,  // the node and its children are about to go
  Text,
  Enabled,
  Visible,
  Check,
  Items,       // list entries of a combo box, list box, tab strip
  Selection,   // current selection of a combo box, list box, tab strip
  Range,       // range or position of a slider, up-down or progress bar
  Geometry,
  Font,
  Colours,
  List,        // columns, rows or states of a list control
  Bar,         // toolbar buttons or status-bar panes
  Menu,        // a frame's menu entries (texts, enabling, checks)
  Focus,
  Redraw,
  Activate,    // brought to the foreground
  Cursor,
  Order,       // moved among its siblings (SetWindowPos): the Tab key's order follows
};

struct PX_DLL_EXPORT WndNode {
  WndNode();
  ~WndNode();
  WndNode(const WndNode&) = delete;
  WndNode& operator=(const WndNode&) = delete;

  WndKind kind = WndKind::Window;
  UINT id = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  CString text;
  // Children: in the parent's client coordinates. Top-level windows: in
  // screen coordinates, including the frame.
  CRect rect;
  // Width of the frame around the client area (left, top, right, bottom);
  // the top includes the caption. Zero for children.
  CRect frame;
  bool enabled = true;
  bool visible = false;
  int check = 0;  // BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE

  // Combo box, list box, tab strip.
  std::vector<CString> items;
  std::vector<DWORD_PTR> itemData;
  int curSel = -1;

  // Slider, up-down, progress bar. Atomic because a progress bar may be
  // moved from a thread other than its owner (see CProgressCtrl).
  std::atomic<int> rangeMin{0};
  std::atomic<int> rangeMax{100};
  std::atomic<int> pos{0};
  std::atomic<int> step{10};
  // A move from another thread is waiting for the owner thread's repaint.
  std::atomic<bool> barSyncPending{false};
  WndNode* buddy = nullptr;

  CFont font;  // empty: the parent's font
  bool hasColours = false;
  COLORREF textColour = 0;
  COLORREF backColour = 0;
  CursorShape cursor = CursorShape::Arrow;
  COLORREF background = 0;  // window-class background (popup windows)
  bool hasBackground = false;

  std::unique_ptr<ListData> list;
  std::vector<BarItem> bar;
  std::unique_ptr<BarBitmap> barBitmap;

  // The queue of the thread that owns the window (a child: its parent's);
  // its messages are handled there.
  std::shared_ptr<CUiQueue> thread;

  WndNode* parent = nullptr;  // null for a top-level window
  WndNode* owner = nullptr;   // top-level windows: the window that owns it
  std::vector<std::unique_ptr<WndNode>> children;

  // The object that handles this window's messages, and the extra objects
  // attached to it (DDX_Control members).
  CWnd* wnd = nullptr;
  std::unique_ptr<CWnd> ownWrapper;
  std::vector<CWnd*> aliases;

  // Top-level windows: the focused descendant.
  WndNode* focus = nullptr;
  // Owned by the host (its widget).
  void* peer = nullptr;
  std::atomic<bool> destroying{false};  // read by other threads (IsLive)

  bool IsTopLevel() const { return parent == nullptr; }
  WndNode* TopLevel();
  // The font in effect: this node's, else the nearest ancestor's.
  CFont EffectiveFont() const;
  // Client area size (rect less frame).
  CSize ClientSize() const {
    return CSize(rect.Width() - frame.left - frame.right, rect.Height() - frame.top - frame.bottom);
  }
  WndNode* FindChild(UINT childId) const;
  int IndexInParent() const;
};

constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;
constexpr int BST_INDETERMINATE = 2;
