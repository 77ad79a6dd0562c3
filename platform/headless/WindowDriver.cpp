/*
 * Finds a control by id below one node of the window tree, then hands it to UserInput as a user
 * action or reads the state kept in its WndNode. Lookups by id go through Control, which throws
 * when there is none, so the calls built on it need no null check. The sheet functions first
 * locate a property sheet with SheetNode, and Page returns a second driver for the active page.
 */
#include "platform/headless/WindowDriver.h"

#include <stdexcept>
#include <string>

#include "platform/ui/PropertySheet.h"
#include "platform/ui/UserInput.h"

// The node is kept as a bare pointer and not owned, so a driver must not be used once its window
// is destroyed.
CWindowDriver::CWindowDriver(CWnd& window) : m_node(window.GetSafeHwnd()) {
  if (!m_node) throw std::logic_error("window driver: the window does not exist");
}

CWindowDriver::CWindowDriver(WndNode* node) : m_node(node) {
  if (!m_node) throw std::logic_error("window driver: no window");
}

CWnd& CWindowDriver::Window() const { return *m_node->wnd; }

WndNode* CWindowDriver::Control(UINT id) const {
  WndNode* child = m_node->FindChild(id);
  if (!child) throw std::logic_error("window driver: no control " + std::to_string(id));
  return child;
}

bool CWindowDriver::Has(UINT id) const { return m_node->FindChild(id) != nullptr; }

bool CWindowDriver::Type(UINT id, const char* text) { return UserInput::TypeText(Control(id), CString(text)); }
bool CWindowDriver::Click(UINT id) { return UserInput::Click(Control(id)); }
bool CWindowDriver::Select(UINT id, int index) { return UserInput::Select(Control(id), index); }
bool CWindowDriver::MoveSlider(UINT id, int pos) { return UserInput::MoveSlider(Control(id), pos); }
bool CWindowDriver::Spin(UINT id, int delta) { return UserInput::Spin(Control(id), delta); }
// Sent to the top-level window even when the driver holds a page or panel inside it.
bool CWindowDriver::PressKey(UINT key, UINT modifiers) { return UserInput::PressKey(m_node->TopLevel(), key, modifiers); }
bool CWindowDriver::Close() { return UserInput::Close(m_node->TopLevel()); }

// Tests the driver's own window, then its direct children in order; a sheet nested deeper is not
// found.
WndNode* CWindowDriver::SheetNode() const {
  if (dynamic_cast<CPropertySheet*>(m_node->wnd)) return m_node;
  for (const auto& child : m_node->children) {
    if (dynamic_cast<CPropertySheet*>(child->wnd)) return child.get();
  }
  throw std::logic_error("window driver: no property sheet");
}

bool CWindowDriver::SelectTab(int index) {
  WndNode* sheet = SheetNode();
  WndNode* tab = sheet->FindChild(AFX_IDC_TAB_CONTROL);
  if (!tab) throw std::logic_error("window driver: sheet without tabs");
  return UserInput::Select(tab, index);
}

// The result stays on the page active now; after SelectTab, call Page again to reach the new one.
CWindowDriver CWindowDriver::Page() const {
  auto* sheet = dynamic_cast<CPropertySheet*>(SheetNode()->wnd);
  CPropertyPage* page = sheet->GetActivePage();
  if (!page || !page->GetSafeHwnd()) throw std::logic_error("window driver: no active page");
  return CWindowDriver(*page);
}

// The cast is used untested because SheetNode returns only nodes that passed the same cast.
int CWindowDriver::ActiveTab() const { return dynamic_cast<CPropertySheet*>(SheetNode()->wnd)->GetActiveIndex(); }

CString CWindowDriver::Text(UINT id) const { return Control(id)->wnd->GetWindowText(); }

bool CWindowDriver::IsEnabled(UINT id) const { return Control(id)->enabled; }

bool CWindowDriver::IsVisible(UINT id) const { return Control(id)->visible; }

int CWindowDriver::Check(UINT id) const { return Control(id)->check; }

int CWindowDriver::Selection(UINT id) const { return Control(id)->curSel; }

int CWindowDriver::Pos(UINT id) const { return Control(id)->pos; }

std::vector<CString> CWindowDriver::Items(UINT id) const { return Control(id)->items; }

// Asks the top-level window, so a driver on a page can get the id of a control outside that page.
UINT CWindowDriver::FocusId() const {
  WndNode* focus = m_node->TopLevel()->focus;
  return focus ? focus->id : 0;
}

CString CWindowDriver::Caption() const { return m_node->text; }
