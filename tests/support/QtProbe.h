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
void EnsureApplication();
void ProcessEvents();
// Runs fn from the event loop once the current work is done (inside a
// modal loop that starts meanwhile).
void Later(std::function<void()> fn);

bool HasWidget(const WndNode* node);
// Window title, label, edit, button or group text, or the current entry
// of a drop-down list.
std::string Text(const WndNode* node);
bool IsEnabled(const WndNode* node);
bool IsVisible(const WndNode* node);
bool IsChecked(const WndNode* node);
// Whether the widget has the keyboard focus.
bool HasFocus(const WndNode* node);
// Brings the window forward and waits (at most a second) until it is the
// active one, as a window manager makes it; false when it did not become so.
bool Activate(const WndNode* window);
// Progress bar or slider position.
int Value(const WndNode* node);
// The family of the font the widget is really drawn with.
std::string FontFamily(const WndNode* node);
bool HasFontFamily(const char* family);

// User actions on the widgets themselves.
void Click(const WndNode* node);
// Replaces an edit's text by typing text (key events).
void Type(const WndNode* node, const std::string& text);
// A key press (a virtual key of UiDefs.h) on the widget.
void Key(const WndNode* node, UINT key, UINT modifiers = 0);
void Resize(const WndNode* window, int width, int height);
// A left click in the middle of the widget, and a key press, posted to its
// window as the window system delivers them: they are handled when the
// event loop next runs. False without a shown window.
bool PostClick(const WndNode* node);
bool PostKey(const WndNode* node, UINT key);
// The titles of the top-level windows that are shown.
std::vector<std::string> ShownWindowTitles();
// Accepts every message box or dialog of Qt's own that is showing;
// returns how many there were.
int AcceptOpenBoxes();
// The texts of the buttons of the message boxes that are showing.
std::vector<std::string> OpenBoxButtons();
// The texts of the message boxes that are showing.
std::vector<std::string> OpenBoxTexts();
// The title of the window that owns the message box showing (its
// transient parent; empty for none), and whether the box is kept above
// that window: a box owned by a window kept on top is kept on top too.
std::string OpenBoxOwnerTitle();
bool OpenBoxAboveItsOwner();
// Saves a picture of the message box that is showing as PNG.
bool SaveOpenBoxScreenshot(const std::string& path);

// Report views.
int RowCount(const WndNode* list);
std::string Cell(const WndNode* list, int row, int column);
std::string Heading(const WndNode* list, int column);
void SelectRow(const WndNode* list, int row);
// Whether the report view shows its horizontal scroll bar.
bool ShowsHorizontalScrollBar(const WndNode* list);
// A list in icon form: the texts of the cells its grid shows (none while
// the grid is hidden), the selected cells, and a cell the user clicks.
std::vector<std::string> IconTexts(const WndNode* list);
std::vector<int> SelectedIcons(const WndNode* list);
void ClickIcon(const WndNode* list, int row);
// Tab strips.
int TabCount(const WndNode* tabs);
int CurrentTab(const WndNode* tabs);
// Clicks a tab (the layer may refuse the change).
void SelectTab(const WndNode* tabs, int index);
// The entries of a frame's menu bar.
int MenuCount(const WndNode* frame);
// Where the widget is, in its parent widget (a window: on the screen).
CRect Geometry(const WndNode* node);
// A pane of a status bar: its place in the bar and its text.
CRect PaneGeometry(const WndNode* statusBar, int index);
std::string PaneText(const WndNode* statusBar, int index);
// Drags local files (native paths) over the node's widget and drops them
// there, as a file manager does; true when the widget took the drop.
bool DropFiles(const WndNode* node, const std::vector<std::string>& paths);

// The colour (COLORREF) at x, y of the widget as it is drawn now;
// CLR_INVALID (0xFFFFFFFF) outside or without a widget.
DWORD PixelAt(const WndNode* node, int x, int y);

// The file chooser that is showing: selects the file path (UTF-8) in its
// list as a click would; false when no chooser shows or it cannot.
bool SelectInFileChooser(const std::string& path);
// The file type filters of the showing file chooser, as it lists them.
std::vector<std::string> FileChooserFilters();
// Cancels the showing file chooser; false when none shows.
bool CancelFileChooser();
// Saves a picture of the showing file chooser as PNG.
bool SaveFileChooserScreenshot(const std::string& path);

// The folder chooser that is showing: its caption, the path in its field,
// the folder selected in its tree and whether it offers the home folder
// (all empty when none shows).
struct FolderChooserLook {
  std::string caption;
  std::string field;
  std::string selected;
  bool home = false;
};
FolderChooserLook LookAtFolderChooser();
// Replaces the text of its path field as typing does.
bool TypeInFolderChooser(const std::string& text);
// A key pressed where its focus is (Return is OK, Escape cancels).
bool KeyInFolderChooser(UINT key);
bool ClickFolderChooserHome();
bool SaveFolderChooserScreenshot(const std::string& path);

// The shown controls of the window that are cut off: that stick out of the
// widget they sit in, or whose text (a button's, or a label's that does not
// wrap) is wider than the control. One line each: the kind, the text, the
// widths; empty when nothing is cut off.
std::vector<std::string> ClippedControls(const WndNode* window);

// Saves a picture of the window as PNG; false when it cannot.
bool SaveScreenshot(const WndNode* window, const std::string& path);

}  // namespace QtProbe
