// Internal helpers of the window layer shared by its .cpp files and the
// hosts: node bookkeeping, change reports, notification sending, radio
// groups. Program code uses CWnd and the control classes instead.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/ui/UiDefs.h"
#include "platform/ui/WndNode.h"

class CWnd;
struct NMHDR;

namespace UiCore {

// Tells the host that node changed (nothing while it is being destroyed).
PX_DLL_EXPORT void Changed(WndNode* node, UiChange change);
// Sends a control notification (BN_CLICKED, EN_CHANGE, ...) to the
// control's parent window.
PX_DLL_EXPORT void SendCommand(WndNode* control, UINT code);
// Sends a notification with payload to the control's parent.
PX_DLL_EXPORT LRESULT SendNotify(WndNode* control, NMHDR* header);
// Makes a node (and its wrapper object when wnd is null) under parent;
// parent null makes a top-level node owned by owner (a CWnd).
PX_DLL_EXPORT WndNode* NewNode(WndKind kind, UINT id, DWORD style, DWORD exStyle, const CString& text,
                               const CRect& rect, WndNode* parent, CWnd* wnd);
// Destroys node and its subtree (OnDestroy, host report, detaching).
PX_DLL_EXPORT void DestroyNode(WndNode* node);
// The calling thread's top-level windows, oldest first.
PX_DLL_EXPORT std::vector<WndNode*> TopLevels();
// The calling thread's top-level window last brought forward, or null.
PX_DLL_EXPORT WndNode* ActiveWindow();
PX_DLL_EXPORT void SetActiveWindow(WndNode* node);
// True while node is a live node of the layer.
PX_DLL_EXPORT bool IsLive(const WndNode* node);
// The queue of a live node's thread, or null.
PX_DLL_EXPORT std::shared_ptr<CUiQueue> OwnerQueue(const WndNode* node);
// True on the thread that owns node (or for a node without thread).
PX_DLL_EXPORT bool OnOwnerThread(const WndNode* node);
// Enabled itself and all its ancestors, and visible with them.
PX_DLL_EXPORT bool IsUsable(const WndNode* node);
// The radio buttons of the group that holds radio (WS_GROUP delimited).
PX_DLL_EXPORT std::vector<WndNode*> RadioGroup(WndNode* radio);
// Checks radio and clears the others of its group.
PX_DLL_EXPORT void CheckRadio(WndNode* radio);
// Sets a node's text; an edit then sends EN_CHANGE.
PX_DLL_EXPORT void SetText(WndNode* node, const CString& text);
// Screen position of the client area's top-left corner.
PX_DLL_EXPORT CPoint ClientOrigin(const WndNode* node);
// Frame widths of a top-level window of that style.
PX_DLL_EXPORT CRect FrameFor(DWORD style, DWORD exStyle);
// Parses a whole text as a number (blanks around allowed); false when it
// is not one or does not fit.
PX_DLL_EXPORT bool ParseInt(const CString& text, long long& value);
// Sends WM_SIZE (OnSize) to node when its client size is no longer before.
PX_DLL_EXPORT void ReportSize(WndNode* node, const CSize& before);
// Writes pos into an up-down control's buddy when it has UDS_SETBUDDYINT.
PX_DLL_EXPORT void UpdateBuddy(WndNode* updown);

// A click on a push button, check box or radio button: a check box
// toggles, a radio button is checked (the others of its group cleared),
// then BN_CLICKED goes to the parent; false when the button cannot take it.
PX_DLL_EXPORT bool Click(WndNode* button);

// The control's own handling of a key that nothing took before it (a list
// control moves its focus, reports Return and other keys); true when done.
PX_DLL_EXPORT bool DefaultKeyDown(WndNode* node, UINT key, UINT modifiers);

}  // namespace UiCore
