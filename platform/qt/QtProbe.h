// A look at the Qt host's widgets in plain types, for tests (which are
// built with the Shift-JIS literal flag and so cannot include Qt headers).
// Texts are UTF-8. Every function takes the layer's node of the window or
// control and does nothing (or returns an empty value) when it has no widget.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/WndNode.h"

namespace QtProbe {

// Makes the QApplication if there is none (with the platform from
// QT_QPA_PLATFORM, "offscreen" when it is unset).
PX_DLL_EXPORT void EnsureApplication();
PX_DLL_EXPORT void ProcessEvents();
// Runs fn from the event loop once the current work is done (inside a
// modal loop that starts meanwhile).
PX_DLL_EXPORT void Later(std::function<void()> fn);

PX_DLL_EXPORT bool HasWidget(const WndNode* node);
// Window title, label, edit, button or group text, or the current entry
// of a drop-down list.
PX_DLL_EXPORT std::string Text(const WndNode* node);
PX_DLL_EXPORT bool IsEnabled(const WndNode* node);
PX_DLL_EXPORT bool IsVisible(const WndNode* node);
PX_DLL_EXPORT bool IsChecked(const WndNode* node);
// Whether the widget has the keyboard focus.
PX_DLL_EXPORT bool HasFocus(const WndNode* node);
// Brings the window forward and waits (at most a second) until it is the
// active one, as a window manager makes it; false when it did not become so.
PX_DLL_EXPORT bool Activate(const WndNode* window);
// Progress bar or slider position.
PX_DLL_EXPORT int Value(const WndNode* node);
// The family of the font the widget is really drawn with.
PX_DLL_EXPORT std::string FontFamily(const WndNode* node);
PX_DLL_EXPORT bool HasFontFamily(const char* family);

// User actions on the widgets themselves.
PX_DLL_EXPORT void Click(const WndNode* node);
// Replaces an edit's text by typing text (key events).
PX_DLL_EXPORT void Type(const WndNode* node, const std::string& text);
// A key press (a virtual key of UiDefs.h) on the widget.
PX_DLL_EXPORT void Key(const WndNode* node, UINT key, UINT modifiers = 0);
PX_DLL_EXPORT void Resize(const WndNode* window, int width, int height);
// A left click in the middle of the widget, and a key press, posted to its
// window as the window system delivers them: they are handled when the
// event loop next runs. False without a shown window.
PX_DLL_EXPORT bool PostClick(const WndNode* node);
PX_DLL_EXPORT bool PostKey(const WndNode* node, UINT key);
// The titles of the top-level windows that are shown.
PX_DLL_EXPORT std::vector<std::string> ShownWindowTitles();
// Accepts every message box or dialog of Qt's own that is showing;
// returns how many there were.
PX_DLL_EXPORT int AcceptOpenBoxes();
// The texts of the buttons of the message boxes that are showing.
PX_DLL_EXPORT std::vector<std::string> OpenBoxButtons();
// The texts of the message boxes that are showing.
PX_DLL_EXPORT std::vector<std::string> OpenBoxTexts();
// The title of the window that owns the message box showing (its
// transient parent; empty for none), and whether the box is kept above
// that window: a box owned by a window kept on top is kept on top too.
PX_DLL_EXPORT std::string OpenBoxOwnerTitle();
PX_DLL_EXPORT bool OpenBoxAboveItsOwner();
// Saves a picture of the message box that is showing as PNG.
PX_DLL_EXPORT bool SaveOpenBoxScreenshot(const std::string& path);

// Report views.
PX_DLL_EXPORT int RowCount(const WndNode* list);
PX_DLL_EXPORT std::string Cell(const WndNode* list, int row, int column);
PX_DLL_EXPORT std::string Heading(const WndNode* list, int column);
PX_DLL_EXPORT void SelectRow(const WndNode* list, int row);
// Whether the report view shows its horizontal scroll bar.
PX_DLL_EXPORT bool ShowsHorizontalScrollBar(const WndNode* list);
// A list in icon form: the texts of the cells its grid shows (none while
// the grid is hidden), the selected cells, and a cell the user clicks.
PX_DLL_EXPORT std::vector<std::string> IconTexts(const WndNode* list);
PX_DLL_EXPORT std::vector<int> SelectedIcons(const WndNode* list);
PX_DLL_EXPORT void ClickIcon(const WndNode* list, int row);
// Tab strips.
PX_DLL_EXPORT int TabCount(const WndNode* tabs);
PX_DLL_EXPORT int CurrentTab(const WndNode* tabs);
// Clicks a tab (the layer may refuse the change).
PX_DLL_EXPORT void SelectTab(const WndNode* tabs, int index);
// The entries of a frame's menu bar.
PX_DLL_EXPORT int MenuCount(const WndNode* frame);
// Where the widget is, in its parent widget (a window: on the screen).
PX_DLL_EXPORT CRect Geometry(const WndNode* node);
// A pane of a status bar: its place in the bar and its text.
PX_DLL_EXPORT CRect PaneGeometry(const WndNode* statusBar, int index);
PX_DLL_EXPORT std::string PaneText(const WndNode* statusBar, int index);
// Drags local files (native paths) over the node's widget and drops them
// there, as a file manager does; true when the widget took the drop.
PX_DLL_EXPORT bool DropFiles(const WndNode* node, const std::vector<std::string>& paths);

// The colour (COLORREF) at x, y of the widget as it is drawn now;
// CLR_INVALID (0xFFFFFFFF) outside or without a widget.
PX_DLL_EXPORT DWORD PixelAt(const WndNode* node, int x, int y);

// The file chooser that is showing: selects the file path (UTF-8) in its
// list as a click would; false when no chooser shows or it cannot.
PX_DLL_EXPORT bool SelectInFileChooser(const std::string& path);
// The file type filters of the showing file chooser, as it lists them.
PX_DLL_EXPORT std::vector<std::string> FileChooserFilters();
// Cancels the showing file chooser; false when none shows.
PX_DLL_EXPORT bool CancelFileChooser();
// Saves a picture of the showing file chooser as PNG.
PX_DLL_EXPORT bool SaveFileChooserScreenshot(const std::string& path);

// The folder chooser that is showing: its caption, the path in its field,
// the folder selected in its tree and whether it offers the home folder
// (all empty when none shows).
struct FolderChooserLook {
  std::string caption;
  std::string field;
  std::string selected;
  bool home = false;
};
PX_DLL_EXPORT FolderChooserLook LookAtFolderChooser();
// Replaces the text of its path field as typing does.
PX_DLL_EXPORT bool TypeInFolderChooser(const std::string& text);
// A key pressed where its focus is (Return is OK, Escape cancels).
PX_DLL_EXPORT bool KeyInFolderChooser(UINT key);
PX_DLL_EXPORT bool ClickFolderChooserHome();
PX_DLL_EXPORT bool SaveFolderChooserScreenshot(const std::string& path);

// The shown controls of the window that are cut off: that stick out of the
// widget they sit in, or whose text (a button's, or a label's that does not
// wrap) is wider than the control. One line each: the kind, the text, the
// widths; empty when nothing is cut off.
PX_DLL_EXPORT std::vector<std::string> ClippedControls(const WndNode* window);

// Saves a picture of the window as PNG; false when it cannot.
PX_DLL_EXPORT bool SaveScreenshot(const WndNode* window, const std::string& path);

}  // namespace QtProbe
