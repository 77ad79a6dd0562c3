// The window layer's nodes: the tree every window and control is a node
// of, the list of live nodes and of top-level windows shared by every
// thread, and the UiCore helpers that make, change and destroy nodes for
// CWnd and the hosts.
#include "platform/ui/WndNode.h"

#include <algorithm>
#include <mutex>
#include <unordered_set>

#include "platform/ui/UiCore.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/UiQueue.h"
#include "platform/ui/Wnd.h"

namespace {
// Windows of every thread are listed here; the lock keeps the lists whole
// while threads make and destroy windows at the same time.
std::mutex& NodesMutex() {
  // The static is built on first use, and the language makes that step thread-safe, so a window
  // made during another file's static initialization still finds a working mutex.
  static std::mutex mutex;
  return mutex;
}
// Holds a node from its constructor until its destructor. Membership is by address, so a pointer
// can be looked up here without reading the node behind it.
std::unordered_set<const WndNode*>& LiveNodes() {
  static std::unordered_set<const WndNode*> nodes;
  return nodes;
}
std::vector<WndNode*>& TopLevelList() {
  static std::vector<WndNode*> nodes;
  return nodes;
}
}  // namespace

WndNode::WndNode() {
  std::lock_guard<std::mutex> lock(NodesMutex());
  LiveNodes().insert(this);
}

WndNode::~WndNode() {
  // The children go before the lock is taken: each child's destructor locks the same mutex, which
  // is not recursive, so clearing under the lock would deadlock.
  children.clear();
  {
    std::lock_guard<std::mutex> lock(NodesMutex());
    LiveNodes().erase(this);
    auto& tops = TopLevelList();
    tops.erase(std::remove(tops.begin(), tops.end(), this), tops.end());
  }
  // The queue holds a plain pointer to its active window, which would dangle once this node is
  // gone.
  if (thread && thread->active == this) thread->active = nullptr;
}

WndNode* WndNode::TopLevel() {
  WndNode* node = this;
  while (node->parent) node = node->parent;
  return node;
}

// The nearest font wins, starting with the node itself and climbing to the top-level window; the
// host's message font is used when none on the way has one.
CFont WndNode::EffectiveFont() const {
  for (const WndNode* node = this; node; node = node->parent) {
    if (node->font.IsCreated()) return node->font;
  }
  return UiHost().MessageFont();
}

WndNode* WndNode::FindChild(UINT childId) const {
  for (const auto& child : children) {
    if (child->id == childId) return child.get();
  }
  return nullptr;
}

int WndNode::IndexInParent() const {
  if (!parent) return -1;
  for (size_t i = 0; i < parent->children.size(); ++i) {
    if (parent->children[i].get() == this) return static_cast<int>(i);
  }
  return -1;
}

BOOL CFont::CreatePointFont(int tenthsOfPoint, const char* face) {
  m_face = face ? face : "";
  // Rounds to the nearest whole point: 84 gives 8, 85 gives 9.
  m_points = (tenthsOfPoint + 5) / 10;
  return IsCreated() ? TRUE : FALSE;
}

BOOL CFont::DeleteObject() {
  const bool had = IsCreated();
  m_face.Empty();
  m_points = 0;
  return had ? TRUE : FALSE;
}

namespace UiCore {

struct Access {
  static void SetNode(CWnd* wnd, WndNode* node) { wnd->m_node = node; }
  static void Own(CWnd* wnd, std::unique_ptr<WndNode> node) { wnd->m_ownedNode = std::move(node); }
  static void Release(CWnd* wnd) { wnd->m_ownedNode.reset(); }
};

// Changes to a node marked as destroying are dropped. DestroyNode therefore tells the host of the
// destruction itself, before it sets that mark.
void Changed(WndNode* node, UiChange change) {
  if (!node || node->destroying) return;
  UiHost().NodeChanged(*node, change);
}

void SendCommand(WndNode* control, UINT code) {
  if (!control || !control->parent) return;
  CWnd* parent = control->parent->wnd;
  if (parent) parent->OnCommand(control->id, code);
}

// Fills in the sender fields, so the caller needs to set only the code and its own payload. The
// result stays 0 unless the parent's handling writes it.
LRESULT SendNotify(WndNode* control, NMHDR* header) {
  LRESULT result = 0;
  if (!control || !control->parent) return result;
  header->hwndFrom = control;
  header->idFrom = control->id;
  CWnd* parent = control->parent->wnd;
  if (parent) parent->OnNotify(control->id, header, &result);
  return result;
}

// Fills the node, ties it to its object and links it into the tree before the host hears of it, so
// the host sees a finished node. Without a parent, wnd must not be null, because that object
// becomes the node's owner.
WndNode* NewNode(WndKind kind, UINT id, DWORD style, DWORD exStyle, const CString& text, const CRect& rect,
                 WndNode* parent, CWnd* wnd) {
  auto node = std::make_unique<WndNode>();
  node->kind = kind;
  node->id = id;
  node->style = style;
  node->exStyle = exStyle;
  node->text = text;
  node->rect = rect;
  node->enabled = (style & WS_DISABLED) == 0;
  node->visible = (style & WS_VISIBLE) != 0;
  if (kind == WndKind::ListCtrl) node->list = std::make_unique<ListData>();
  if (kind == WndKind::UpDown) {
    node->rangeMin = 0;
    node->rangeMax = 0x7FFF;
  }
  if (kind == WndKind::Progress) node->step = 10;
  WndNode* raw = node.get();
  // A child shares its parent's queue, so a whole window tree belongs to one thread; a top-level
  // window takes the queue of the thread creating it.
  raw->thread = parent ? parent->thread : CUiQueue::CurrentShared();
  if (wnd) {
    raw->wnd = wnd;
  } else {
    raw->ownWrapper = CWnd::MakeWrapperForNode(kind);
    raw->wnd = raw->ownWrapper.get();
  }
  Access::SetNode(raw->wnd, raw);
  if (parent) {
    raw->parent = parent;
    parent->children.push_back(std::move(node));
  } else {
    raw->frame = FrameFor(style, exStyle);
    {
      std::lock_guard<std::mutex> lock(NodesMutex());
      TopLevelList().push_back(raw);
    }
    Access::Own(wnd, std::move(node));
  }
  if (kind == WndKind::UpDown && (style & UDS_AUTOBUDDY) && parent) {
    // The new node was just appended, so the sibling before it is the control created last: at
    // index 3 the buddy is child 2. At index 0 there is none.
    const int index = raw->IndexInParent();
    if (index > 0) raw->buddy = parent->children[static_cast<size_t>(index) - 1].get();
  }
  Changed(raw, UiChange::Created);
  if (parent) Changed(parent, UiChange::Geometry);
  return raw;
}

namespace {
void CollectSubtree(WndNode* node, std::vector<WndNode*>& out) {
  out.push_back(node);
  for (auto& child : node->children) CollectSubtree(child.get(), out);
}
}  // namespace

void DestroyNode(WndNode* node) {
  if (!node || node->destroying) return;
  std::vector<WndNode*> subtree;
  CollectSubtree(node, subtree);
  // OnDestroy runs parents first, with every child still there.
  for (WndNode* n : subtree) {
    if (n->wnd) n->wnd->OnDestroy();
  }
  if (IsLive(node)) UiHost().NodeChanged(*node, UiChange::Destroying);
  // The subtree is collected afresh because the OnDestroy handlers may have added or removed
  // children.
  std::vector<WndNode*> again;
  CollectSubtree(node, again);
  for (WndNode* n : again) {
    n->destroying = true;
    PurgeMessages(n);
  }
  WndNode* top = node->TopLevel();
  if (top->focus) {
    for (WndNode* n : again) {
      if (top->focus == n) top->focus = nullptr;
    }
  }
  {
    std::lock_guard<std::mutex> lock(NodesMutex());
    // Buddy and owner are plain pointers and may be held by nodes outside this subtree, so all
    // live nodes are searched.
    for (const WndNode* live : LiveNodes()) {
      auto* n = const_cast<WndNode*>(live);
      if (n->buddy && std::find(again.begin(), again.end(), n->buddy) != again.end()) n->buddy = nullptr;
      if (n->owner && std::find(again.begin(), again.end(), n->owner) != again.end()) n->owner = nullptr;
    }
  }
  // Program objects can outlive their nodes, so both the main objects and the extra handles made
  // by Attach are reset to null.
  for (WndNode* n : again) {
    if (n->wnd) Access::SetNode(n->wnd, nullptr);
    for (CWnd* alias : n->aliases) Access::SetNode(alias, nullptr);
    n->aliases.clear();
  }
  if (node->parent) {
    WndNode* parent = node->parent;
    auto& siblings = parent->children;
    // Erasing the entry frees the node and its subtree; node must not be used after this.
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                  [node](const std::unique_ptr<WndNode>& c) { return c.get() == node; }),
                   siblings.end());
    return;
  }
  CWnd* owner = node->wnd;
  node->wnd = nullptr;
  if (owner) Access::Release(owner);
}

// Gives a snapshot of the calling thread's windows only. The pointers do not keep the windows
// alive.
std::vector<WndNode*> TopLevels() {
  const CUiQueue* mine = &CUiQueue::Current();
  std::vector<WndNode*> out;
  std::lock_guard<std::mutex> lock(NodesMutex());
  for (WndNode* node : TopLevelList()) {
    if (node->thread.get() == mine) out.push_back(node);
  }
  return out;
}

WndNode* ActiveWindow() { return CUiQueue::Current().active; }

// A child activates its top-level window, on the queue of that window's thread. Null clears the
// active window of the calling thread.
void SetActiveWindow(WndNode* node) {
  WndNode* top = node ? node->TopLevel() : nullptr;
  CUiQueue& queue = top && top->thread ? *top->thread : CUiQueue::Current();
  queue.active = top;
}

bool IsLive(const WndNode* node) {
  if (!node) return false;
  std::lock_guard<std::mutex> lock(NodesMutex());
  // The lookup must come first: it keeps the flag of an already freed node from being read.
  return LiveNodes().count(node) != 0 && !node->destroying;
}

std::shared_ptr<CUiQueue> OwnerQueue(const WndNode* node) {
  if (!node) return nullptr;
  std::lock_guard<std::mutex> lock(NodesMutex());
  if (LiveNodes().count(node) == 0 || node->destroying) return nullptr;
  // The shared pointer is copied under the lock, so the queue stays alive for the caller even if
  // the window is destroyed meanwhile.
  return node->thread;
}

bool OnOwnerThread(const WndNode* node) { return !node || !node->thread || node->thread->IsCurrent(); }

bool IsUsable(const WndNode* node) {
  for (const WndNode* n = node; n; n = n->parent) {
    if (!n->enabled || !n->visible) return false;
  }
  return node != nullptr;
}

// A group runs from the nearest WS_GROUP sibling at or before the radio up to the next one. With
// WS_GROUP on children 1 and 4, radio 3 yields the radio buttons among 1 to 3.
std::vector<WndNode*> RadioGroup(WndNode* radio) {
  std::vector<WndNode*> group;
  if (!radio || !radio->parent) return group;
  const auto& siblings = radio->parent->children;
  const int index = radio->IndexInParent();
  int first = index;
  while (first > 0 && !(siblings[static_cast<size_t>(first)]->style & WS_GROUP)) --first;
  for (size_t i = static_cast<size_t>(first); i < siblings.size(); ++i) {
    WndNode* n = siblings[i].get();
    if (static_cast<int>(i) != first && (n->style & WS_GROUP)) break;
    if (n->kind == WndKind::RadioButton) group.push_back(n);
  }
  return group;
}

void CheckRadio(WndNode* radio) {
  for (WndNode* n : RadioGroup(radio)) {
    const int want = n == radio ? BST_CHECKED : BST_UNCHECKED;
    if (n->check == want) continue;
    n->check = want;
    Changed(n, UiChange::Check);
  }
}

void SetText(WndNode* node, const CString& text) {
  if (!node) return;
  node->text = text;
  Changed(node, UiChange::Text);
  // Sent even when the text is unchanged, and only after the new text is stored, so the handler
  // reads the new value.
  if (node->kind == WndKind::Edit) SendCommand(node, EN_CHANGE);
}

// Adds up offsets to the root: a window at (100, 50) with frame 4 left and 24 top starts at (104,
// 74); its frameless child at (10, 20) starts at (114, 94).
CPoint ClientOrigin(const WndNode* node) {
  if (!node) return CPoint();
  if (!node->parent) return CPoint(node->rect.left + node->frame.left, node->rect.top + node->frame.top);
  const CPoint base = ClientOrigin(node->parent);
  return CPoint(base.x + node->rect.left + node->frame.left, base.y + node->rect.top + node->frame.top);
}

CRect FrameFor(DWORD style, DWORD exStyle) {
  if (style & WS_CHILD) return CRect();
  const bool framed = (style & (WS_CAPTION | WS_DLGFRAME | WS_THICKFRAME | WS_BORDER)) || (exStyle & WS_EX_DLGMODALFRAME);
  if (!framed) return CRect();
  const int bx = GetSystemMetrics(SM_CXDLGFRAME);
  const int by = GetSystemMetrics(SM_CYDLGFRAME);
  const int caption = (style & WS_CAPTION) == WS_CAPTION ? GetSystemMetrics(SM_CYCAPTION) : 0;
  // These are thicknesses per side, not a position: borders of 3 and a caption of 20 give 3, 23,
  // 3, 3.
  return CRect(bx, by + caption, bx, by);
}

// The whole text must be one number, with blanks allowed only around it: "12a" and "- 5" fail. On
// failure value is left untouched.
bool ParseInt(const CString& text, long long& value) {
  const std::string& s = text.Str();
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
  long long v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    v = v * 10 + (s[i] - '0');
    // Checking after each digit keeps v from overflowing however long the text is. The limit
    // applies to the magnitude, before the sign.
    if (v > 0xFFFFFFFFLL) return false;
  }
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  if (i != s.size()) return false;
  value = negative ? -v : v;
  return true;
}

void ReportSize(WndNode* node, const CSize& before) {
  if (!IsLive(node) || node->destroying || !node->wnd) return;
  const CSize now = node->ClientSize();
  if (now == before) return;
  const auto width = static_cast<DWORD>(std::max(0, now.cx) & 0xFFFF);
  const auto height = static_cast<DWORD>(std::max(0, now.cy) & 0xFFFF);
  // Height goes in the high 16 bits, width in the low: 300 by 200 gives 13107500. The guard
  // reports what a size handler throws instead of passing it to the caller.
  AfxCallGuarded([&] { node->wnd->SendMessage(WM_SIZE, 0, static_cast<LPARAM>((height << 16) | width)); });
}

void UpdateBuddy(WndNode* updown) {
  if (!updown || !updown->buddy || !(updown->style & UDS_SETBUDDYINT)) return;
  CString text;
  text.Format("%d", updown->pos.load());
  // Skipping equal text avoids a needless EN_CHANGE, and ends the loop when a handler of it sets
  // the same position again.
  if (updown->buddy->text != text) SetText(updown->buddy, text);
}

}  // namespace UiCore
