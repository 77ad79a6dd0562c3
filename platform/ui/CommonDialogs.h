// The choosers: file open/save, folder, colour. They ask the installed host
// (a real dialog on the desktop, a queued answer in tests) and keep the
// original platform's operations and flags.
#pragma once

#include <vector>

#include "platform/ui/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Wnd.h"

// Option flags of the file dialog.
constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_ENABLETEMPLATE = 0x00000040;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_EXPLORER = 0x00080000;

// One entry of a file filter: "BMP (*.bmp)" with the patterns {"*.bmp"}.
struct FileFilter {
  CString description;
  std::vector<CString> patterns;
};
// Parses the bar-separated form "desc|pat;pat|desc|pat||".
PX_DLL_EXPORT std::vector<FileFilter> ParseFileFilter(const char* barFilter);

// What a file chooser is asked to show.
struct FileChooserRequest {
  bool open = true;
  bool multiple = false;
  DWORD flags = 0;
  CString title;
  CString initialDir;
  CString fileName;  // initial name in the name box
  CString defExt;    // without the dot
  std::vector<FileFilter> filters;
  int filterIndex = 0;  // 0-based entry selected at opening
};
// What it answers: the chosen full paths (one unless multiple).
struct FileChooserResult {
  std::vector<CString> paths;
  int filterIndex = 0;
};

// The settings of the file dialog, by the names the original platform
// gives them. lpstrFile/nMaxFile: the caller's buffer that receives the
// chosen name (with multiple selection: folder, then names, each ended by
// a zero, and a final zero); when it is too small the names are still all
// available through GetNextPathName.
struct OPENFILENAME {
  DWORD Flags = 0;
  DWORD nFilterIndex = 1;  // 1-based
  char* lpstrFile = nullptr;
  DWORD nMaxFile = 0;
  const char* lpstrInitialDir = nullptr;
  const char* lpstrDefExt = nullptr;
  const char* lpstrTitle = nullptr;
  // The registered template of an extra panel that the dialog shows beside
  // its file list (with OFN_ENABLETEMPLATE). Its controls are children of
  // the dialog's own window while it is shown: clicks on them reach the
  // dialog's handlers and owner-drawn frames its OnDrawItem.
  UINT nTemplateId = 0;
};

using POSITION = std::uintptr_t;

class PX_DLL_EXPORT CFileDialog : public CWnd {
 public:
  // filter in the bar-separated form; every pointer may be null.
  CFileDialog(BOOL openFileDialog, const char* defExt = nullptr, const char* fileName = nullptr,
              DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
              CWnd* parent = nullptr);
  ~CFileDialog() override;
  PX_DECLARE_RUNTIME_CLASS()

  // IDOK when the user chose a name, else IDCANCEL. A chosen name without
  // an extension gets the default extension (an open dialog keeps a typed
  // name that exists as it is).
  virtual INT_PTR DoModal();
  CString GetPathName() const;
  CString GetFileName() const;
  CString GetFileExt() const;
  CString GetFileTitle() const;
  CString GetFolderPath() const;
  POSITION GetStartPosition() const;
  CString GetNextPathName(POSITION& pos) const;
  const std::vector<CString>& GetPaths() const { return m_paths; }
  BOOL IsOpenDialog() const { return m_bOpenFileDialog; }
  const std::vector<FileFilter>& GetFilters() const { return m_filters; }
  void SetFilter(const char* barFilter);
  // The request the host is given (built from m_ofn at DoModal).
  FileChooserRequest BuildRequest() const;

  // Events while the dialog is shown (a host with a live dialog calls
  // them): ready, the selection changed (GetCurrentSelection: the full
  // path of the current selection, "" for none), a name accepted (FALSE
  // keeps the dialog open). The extra panel, when there is one, exists
  // from before the first event to after the last.
  virtual void OnInitDone();
  virtual void OnFileNameChange();
  virtual BOOL OnFileNameOK();
  const CString& GetCurrentSelection() const { return m_currentSelection; }
  void SetCurrentSelection(const CString& path) { m_currentSelection = path; }

  // The extra panel's template when the flags ask for one and it is
  // registered, else null. While the dialog is shown, GetSafeHwnd() is the
  // panel (null without one).
  const DialogTemplate* GetPanelTemplate() const;

  OPENFILENAME m_ofn;

 protected:
  BOOL m_bOpenFileDialog;
  CWnd* m_pParentWnd;

 private:
  void FillFileBuffer();
  void CreatePanel(const DialogTemplate& panel);
  CString WithDefaultExtension(const CString& path) const;

  CString m_fileName;
  std::vector<FileFilter> m_filters;
  std::vector<CString> m_paths;
  CString m_currentSelection;
};

// The folder chooser: root (empty: everything) limits where the user may
// go; title is the chooser's caption, the instruction to the user; start
// is the folder it opens at. True with the chosen folder.
struct FolderChooserRequest {
  CString root;
  CString title;
  CString start;
  UINT flags = 0;
};
PX_DLL_EXPORT BOOL AfxChooseFolder(const FolderChooserRequest& request, CString& folder);
// The folder a chooser opens at, expanded to it and selected (what OK
// gives when the user chooses nothing): start when it is an existing
// folder within root; else root when there is one; else the user's home
// folder; else "/".
PX_DLL_EXPORT CString FolderChooserStart(const FolderChooserRequest& request);
// True when folder is root or lies below it; an empty root holds every
// folder.
PX_DLL_EXPORT bool IsFolderWithin(const CString& folder, const CString& root);

class PX_DLL_EXPORT CColorDialog {
 public:
  explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
  virtual ~CColorDialog();
  virtual INT_PTR DoModal();
  COLORREF GetColor() const { return m_colour; }
  void SetCurrentColor(COLORREF colour) { m_colour = colour; }

 private:
  COLORREF m_colour;
  CWnd* m_pParentWnd;
};
