// What the user does, as hosts report it. Both hosts (the Qt widgets and
// the headless test driver) go through these functions, so the state
// changes and notifications are the same under each. Each call reports a
// handler's failure (AfxReportCurrentException) instead of throwing, and
// does nothing on a disabled or hidden control or a disabled window.
// Input for a window of another thread is handed to that thread and taken
// there (the call then returns true at once).
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Wnd.h"

namespace UserInput {

// The user changed an edit's text (EN_CHANGE).
PX_DLL_EXPORT bool TypeText(WndNode* edit, const CString& text);
// A click: a check box toggles, a radio button is checked (the others of
// its group cleared), then BN_CLICKED goes to the parent (IDOK / IDCANCEL
// of a dialog reach OnOK / OnCancel).
PX_DLL_EXPORT bool Click(WndNode* button);
// A choice in a drop-down list, list box or tab strip.
PX_DLL_EXPORT bool Select(WndNode* control, int index);
// A slider moved to pos (clamped; NM_POSCHANGED to the parent).
PX_DLL_EXPORT bool MoveSlider(WndNode* slider, int pos);
// An up-down arrow: delta steps (its buddy's number changes, EN_CHANGE).
PX_DLL_EXPORT bool Spin(WndNode* updown, int delta);
// A key: posted to the window (WM_KEYDOWN, and WM_CHAR for characters);
// Dispatch with AfxPumpWaitingMessages, or let a pumping run see it.
PX_DLL_EXPORT bool PostKey(WndNode* window, UINT key, UINT modifiers = 0);
// A key delivered at once (posted, then the queue is dispatched).
PX_DLL_EXPORT bool PressKey(WndNode* window, UINT key, UINT modifiers = 0);
// A left-button release at a screen point, posted to the window.
PX_DLL_EXPORT bool PostClickAt(WndNode* window, CPoint screenPoint);
// The close box of a top-level window (WM_CLOSE).
PX_DLL_EXPORT bool Close(WndNode* window);
// A menu entry, toolbar button or other command id of a frame; sent only
// when update-UI leaves it enabled.
PX_DLL_EXPORT bool Command(WndNode* frame, UINT id);
// The pointer rests on a menu entry or toolbar button (0: left it).
PX_DLL_EXPORT bool MenuSelect(WndNode* frame, UINT id);

// List control: a click on row (-1: below the rows) with modifiers
// (FCONTROL adds or removes, FSHIFT extends); a double click; a click on
// a column heading; Return; selection by the host's own widget.
PX_DLL_EXPORT bool ListClick(WndNode* list, int row, UINT modifiers = 0, CPoint point = CPoint());
PX_DLL_EXPORT bool ListDoubleClick(WndNode* list, CPoint clientPoint);
PX_DLL_EXPORT bool ListColumnClick(WndNode* list, int column);
PX_DLL_EXPORT bool ListSetSelection(WndNode* list, const std::vector<int>& rows, int focusRow);
PX_DLL_EXPORT bool ListScrolled(WndNode* list, int topIndex);

// Files dropped on a window (native UTF-8 paths); names that Shift-JIS
// cannot hold are reported in a box and left out.
PX_DLL_EXPORT bool DropFiles(WndNode* window, const std::vector<std::string>& nativePaths);
// The same with names already in Shift-JIS.
PX_DLL_EXPORT bool DropFiles(WndNode* window, const std::vector<CString>& paths);

// The host moved or resized a window itself (the user dragged it, or the
// toolkit laid out a frame): the model takes the rectangle without telling
// the host back; a new size reaches the window's OnSize.
PX_DLL_EXPORT void HostGeometry(WndNode* window, const CRect& rect);
// The host moved the keyboard focus.
PX_DLL_EXPORT void HostFocus(WndNode* control);

}  // namespace UserInput
