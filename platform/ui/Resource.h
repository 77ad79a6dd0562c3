// Resources of the window layer: dialog templates, menus, accelerator
// tables and toolbars, written as data in the .cpp file of the class that
// uses them (texts are Shift-JIS literals, so never in a header). A
// resource is registered under its number with PX_REGISTER_RESOURCE in the
// same .cpp file as the class that loads it, so that linking the class
// links its resources.
#pragma once

#include <initializer_list>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/ui/UiDefs.h"
#include "platform/ui/WndNode.h"

// One control of a dialog template. Rectangles are in dialog units
// (x, y, width, height): a horizontal unit is a quarter of the dialog
// font's average character width, a vertical one an eighth of its height.
struct DialogItem {
  UINT id;        // 0xFFFF (IDC_STATIC) for controls nobody addresses
  WndKind kind;
  const char* text;
  int x, y, cx, cy;
  DWORD style = WS_TABSTOP;  // WS_VISIBLE is implied; WS_DISABLED starts it disabled
  std::vector<const char*> items = {};  // initial entries of a drop-down or list box
};

constexpr UINT IDC_STATIC = 0xFFFF;

struct DialogTemplate {
  UINT id;              // the resource number (the class's IDD)
  const char* caption;  // caption, or the tab text of a property page
  int cx, cy;           // client size in dialog units
  const char* fontFace;
  int fontPoints;
  std::vector<DialogItem> items;
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
};

// One entry of a menu: a command, a separator (id 0, text null) or a
// popup with its own entries.
struct MenuItem {
  const char* text;
  UINT id;
  std::vector<MenuItem> popup = {};
  bool IsSeparator() const { return text == nullptr && id == 0 && popup.empty(); }
};
struct MenuTemplate {
  UINT id;
  std::vector<MenuItem> items;  // the menu bar: popups
};

// One key of an accelerator table: modifiers (FVIRTKEY | FCONTROL ...),
// the virtual key, and the command it sends.
struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};
struct AccelTemplate {
  UINT id;
  std::vector<ACCEL> keys;
};

// A toolbar: the command of each button in order (ID_SEPARATOR for a gap)
// and the picture strip with one image per button that is not a separator.
struct ToolbarTemplate {
  UINT id;
  std::vector<UINT> commands;
  BarBitmap bitmap;
};

PX_DLL_EXPORT void RegisterDialogTemplate(const DialogTemplate* dialog);
PX_DLL_EXPORT void RegisterMenuTemplate(const MenuTemplate* menu);
PX_DLL_EXPORT void RegisterAccelTemplate(const AccelTemplate* keys);
PX_DLL_EXPORT void RegisterToolbarTemplate(const ToolbarTemplate* toolbar);
// The registered resource with that number, or null.
PX_DLL_EXPORT const DialogTemplate* FindDialogTemplate(UINT id);
PX_DLL_EXPORT const MenuTemplate* FindMenuTemplate(UINT id);
PX_DLL_EXPORT const AccelTemplate* FindAccelTemplate(UINT id);
PX_DLL_EXPORT const ToolbarTemplate* FindToolbarTemplate(UINT id);

inline void RegisterResource(const DialogTemplate* r) { RegisterDialogTemplate(r); }
inline void RegisterResource(const MenuTemplate* r) { RegisterMenuTemplate(r); }
inline void RegisterResource(const AccelTemplate* r) { RegisterAccelTemplate(r); }
inline void RegisterResource(const ToolbarTemplate* r) { RegisterToolbarTemplate(r); }

// Registers a resource object (a namespace-scope DialogTemplate,
// MenuTemplate, AccelTemplate or ToolbarTemplate) when the file is loaded.
#define PX_REGISTER_RESOURCE(object)                                               \
  namespace {                                                                      \
  const bool object##_registered = (RegisterResource(&(object)), true);            \
  }
