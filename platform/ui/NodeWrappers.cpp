// The objects made for nodes that no program object claims (the controls
// of a dialog template): one of the control classes, by the node's kind.
// Kept apart from Wnd.cpp, which sits below the control classes.
#include "platform/ui/Controls.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/Wnd.h"

std::unique_ptr<CWnd> CWnd::MakeWrapperForNode(WndKind kind) {
  switch (kind) {
    case WndKind::Static:
    case WndKind::Picture:
    case WndKind::OwnerDraw:
      return std::make_unique<CStatic>();
    case WndKind::Edit:
      return std::make_unique<CEdit>();
    case WndKind::PushButton:
    case WndKind::CheckBox:
    case WndKind::RadioButton:
    case WndKind::GroupBox:
      return std::make_unique<CButton>();
    case WndKind::ComboBox:
      return std::make_unique<CComboBox>();
    case WndKind::ListBox:
      return std::make_unique<CListBox>();
    case WndKind::UpDown:
      return std::make_unique<CSpinButtonCtrl>();
    case WndKind::Slider:
      return std::make_unique<CSliderCtrl>();
    case WndKind::Progress:
      return std::make_unique<CProgressCtrl>();
    case WndKind::ListCtrl:
      return std::make_unique<CListCtrl>();
    case WndKind::TabCtrl:
      return std::make_unique<CTabCtrl>();
    case WndKind::Window:
    case WndKind::Dialog:
    case WndKind::ToolBar:
    case WndKind::StatusBar:
      break;
  }
  return std::make_unique<CWnd>();
}
