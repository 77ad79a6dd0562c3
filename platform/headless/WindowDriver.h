// Drives a window of the layer by control id, as a user would: typing,
// clicking, choosing, keys. Used by dialog scripts of the headless host
// and by tests that hold a window directly. A missing id throws
// std::logic_error (a test mistake, not a user action).
#pragma once

#include <vector>

#include "platform/ui/Wnd.h"

class PX_DLL_EXPORT CWindowDriver {
 public:
  explicit CWindowDriver(CWnd& window);
  explicit CWindowDriver(WndNode* node);

  CWnd& Window() const;
  WndNode* Node() const { return m_node; }
  // The child id; throws std::logic_error when there is none.
  WndNode* Control(UINT id) const;
  bool Has(UINT id) const;

  // User actions; false when the control would not take them (disabled,
  // hidden, read-only, wrong kind).
  bool Type(UINT id, const char* text);
  bool Click(UINT id);
  bool Select(UINT id, int index);
  bool MoveSlider(UINT id, int pos);
  bool Spin(UINT id, int delta);
  // A key to the window's focused control, dispatched at once.
  bool PressKey(UINT key, UINT modifiers = 0);
  bool Ok() { return Click(IDOK_ID); }
  bool Cancel() { return Click(IDCANCEL_ID); }
  bool Close();

  // Property sheets (this window, or the first sheet inside it).
  bool SelectTab(int index);
  CWindowDriver Page() const;
  int ActiveTab() const;

  // What the user sees.
  CString Text(UINT id) const;
  bool IsEnabled(UINT id) const;
  bool IsVisible(UINT id) const;
  int Check(UINT id) const;
  int Selection(UINT id) const;
  int Pos(UINT id) const;
  std::vector<CString> Items(UINT id) const;
  // The id of the focused control of the window, or 0.
  UINT FocusId() const;
  CString Caption() const;

 private:
  static constexpr UINT IDOK_ID = 1;
  static constexpr UINT IDCANCEL_ID = 2;
  WndNode* SheetNode() const;
  WndNode* m_node;
};
