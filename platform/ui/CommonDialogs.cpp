/*
 * Turns the settings of the file, folder and colour choosers into requests for the UI host and
 * turns the answers back into results. For files, DoModal builds the request, creates the optional
 * panel, waits for the host, then completes the names and fills the caller's buffer. The path
 * getters read the list that the last DoModal left, so they give empty results before a successful
 * run. The folder helpers decide where a folder chooser opens and whether a folder lies inside its
 * root.
 */
#include "platform/ui/CommonDialogs.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/base/Path.h"
#include "platform/files/FileException.h"
#include "platform/files/FileSystem.h"
#include "platform/files/NativeName.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiHost.h"

// Splits at the bars first, then reads the parts in pairs. "A|*.a;*.b||" gives the parts "A",
// "*.a;*.b" and "", hence one filter with two patterns; the unpaired last part is dropped. Null
// gives an empty list.
std::vector<FileFilter> ParseFileFilter(const char* barFilter) {
  std::vector<FileFilter> filters;
  if (!barFilter) return filters;
  std::vector<CString> parts;
  CString current;
  for (const char* p = barFilter; *p; ++p) {
    if (*p == '|') {
      parts.push_back(current);
      current.Empty();
    } else {
      current += *p;
    }
  }
  if (!current.IsEmpty()) parts.push_back(current);
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    // An empty description ends the list, even if more parts follow.
    if (parts[i].IsEmpty()) break;
    FileFilter filter;
    filter.description = parts[i];
    CString pattern;
    const CString& list = parts[i + 1];
    // Runs one step past the last character so that the final pattern, which has no semicolon
    // after it, is stored too.
    for (int k = 0; k <= list.GetLength(); ++k) {
      if (k == list.GetLength() || list[k] == ';') {
        pattern.Trim();
        if (!pattern.IsEmpty()) filter.patterns.push_back(pattern);
        pattern.Empty();
      } else {
        pattern += list[k];
      }
    }
    filters.push_back(std::move(filter));
  }
  return filters;
}

namespace {
CString NamePart(const CString& path) {
  const int slash = path.ReverseFind(kPathSeparator);
  return slash < 0 ? path : path.Mid(slash + 1);
}
}  // namespace

PX_IMPLEMENT_RUNTIME_CLASS(CFileDialog)

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defExt, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parent)
    : m_bOpenFileDialog(openFileDialog), m_pParentWnd(parent), m_fileName(fileName), m_filters(ParseFileFilter(filter)) {
  m_ofn.Flags = flags;
  m_ofn.lpstrDefExt = defExt;
}

CFileDialog::~CFileDialog() = default;

void CFileDialog::SetFilter(const char* barFilter) { m_filters = ParseFileFilter(barFilter); }

FileChooserRequest CFileDialog::BuildRequest() const {
  FileChooserRequest request;
  request.open = m_bOpenFileDialog != FALSE;
  request.flags = m_ofn.Flags;
  request.multiple = request.open && (m_ofn.Flags & OFN_ALLOWMULTISELECT) != 0;
  request.title = m_ofn.lpstrTitle;
  request.initialDir = m_ofn.lpstrInitialDir;
  request.defExt = m_ofn.lpstrDefExt;
  // A caller's buffer takes precedence over the constructor's name, even when the buffer holds an
  // empty string.
  request.fileName = m_ofn.lpstrFile && m_ofn.nMaxFile ? CString(m_ofn.lpstrFile) : m_fileName;
  request.filters = m_filters;
  // The setting counts from 1 and the request from 0. A setting of 0 or one beyond the list
  // selects the first filter.
  const int index = static_cast<int>(m_ofn.nFilterIndex) - 1;
  request.filterIndex = index >= 0 && index < static_cast<int>(m_filters.size()) ? index : 0;
  return request;
}

CString CFileDialog::WithDefaultExtension(const CString& path) const {
  const CString defExt(m_ofn.lpstrDefExt);
  if (defExt.IsEmpty() || path.IsEmpty()) return path;
  // Any dot in the last path component counts as an extension, so "a.b/report" with default "txt"
  // becomes "a.b/report.txt", while "report.old" stays as it is.
  if (NamePart(path).Find('.') >= 0) return path;
  const CString extended = path + "." + defExt;
  // When opening, the bare name wins only if it exists and the extended one does not; if both
  // exist, the extended name is used.
  if (m_bOpenFileDialog && PathExists(path) && !PathExists(extended)) return path;
  return extended;
}

const DialogTemplate* CFileDialog::GetPanelTemplate() const {
  if (!(m_ofn.Flags & OFN_ENABLETEMPLATE) || m_ofn.nTemplateId == 0) return nullptr;
  return FindDialogTemplate(m_ofn.nTemplateId);
}

// The panel is a window of its own in the layer (the host places it in
// the chooser) that holds the template's controls; it starts hidden and
// the host shows it where it belongs.
void CFileDialog::CreatePanel(const DialogTemplate& panel) {
  const CFont font = TemplateFont(panel);
  // Dialog units depend on the font, so the template's font has to be known before the size can be
  // converted.
  const CRect client = DialogUnitsToPixels(font, CRect(0, 0, panel.cx, panel.cy));
  // The frame, caption and popup styles are removed because the panel sits inside the chooser;
  // dropping WS_VISIBLE keeps it hidden at first.
  const DWORD style = panel.style & ~(WS_VISIBLE | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME);
  WndNode* node = CreateNode(WndKind::Dialog, panel.id, style, 0, CString(panel.caption), client, nullptr);
  if (!node) return;
  node->font = font;
  BuildTemplateControls(*this, panel, font);
}

INT_PTR CFileDialog::DoModal() {
  if (GetSafeHwnd()) return IDCANCEL;  // already showing
  const FileChooserRequest request = BuildRequest();
  FileChooserResult result;
  // Earlier results are dropped before the host is asked, so a cancelled run leaves no old paths
  // behind.
  m_paths.clear();
  m_currentSelection.Empty();
  if (const DialogTemplate* panel = GetPanelTemplate()) CreatePanel(*panel);
  bool chosen = false;
  try {
    chosen = UiHost().ChooseFiles(*this, request, result);
  } catch (...) {
    // The panel belongs to this one run, so it is destroyed before the exception goes on to the
    // caller.
    if (GetSafeHwnd()) DestroyWindow();
    throw;
  }
  if (GetSafeHwnd()) DestroyWindow();
  if (!chosen || result.paths.empty()) return IDCANCEL;
  // A single-choice request keeps only the first path; the check above ensures there is one.
  if (!request.multiple) result.paths.resize(1);
  for (const CString& path : result.paths) m_paths.push_back(WithDefaultExtension(path));
  m_ofn.nFilterIndex = static_cast<DWORD>(result.filterIndex + 1);
  FillFileBuffer();
  return IDOK;
}

void CFileDialog::FillFileBuffer() {
  if (!m_ofn.lpstrFile || m_ofn.nMaxFile == 0) return;
  std::string packed;
  if (m_paths.size() == 1) {
    packed = m_paths.front().Str();
    packed += '\0';
  } else {
    // Several names: the folder, then each name, each ended by a zero, and
    // one more zero at the end.
    packed = GetFolderPath().Str();
    packed += '\0';
    for (const CString& path : m_paths) {
      packed += NamePart(path).Str();
      packed += '\0';
    }
    packed += '\0';
  }
  // The size includes the ending zeros. A result that doesn't fit leaves an empty string rather
  // than a cut-off path.
  if (packed.size() > m_ofn.nMaxFile) {
    m_ofn.lpstrFile[0] = '\0';
    return;
  }
  std::memcpy(m_ofn.lpstrFile, packed.data(), packed.size());
}

CString CFileDialog::GetPathName() const { return m_paths.empty() ? CString() : m_paths.front(); }
CString CFileDialog::GetFileName() const { return NamePart(GetPathName()); }

CString CFileDialog::GetFileExt() const {
  const CString name = GetFileName();
  const int dot = name.ReverseFind('.');
  return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const {
  const CString name = GetFileName();
  const int dot = name.ReverseFind('.');
  return dot < 0 ? name : name.Left(dot);
}

CString CFileDialog::GetFolderPath() const {
  const CString path = GetPathName();
  const int slash = path.ReverseFind(kPathSeparator);
  if (slash < 0) return CString();
  // A file directly under the root, such as "/a.txt", gives "/" instead of an empty folder.
  return slash == 0 ? CString(kPathSeparatorString) : path.Left(slash);
}

POSITION CFileDialog::GetStartPosition() const { return m_paths.empty() ? 0 : 1; }

// The position is an index counted from 1, with 0 meaning the end. With two paths it goes 1, 2, 0;
// a position out of range gives an empty path and becomes 0.
CString CFileDialog::GetNextPathName(POSITION& pos) const {
  if (pos == 0 || pos > m_paths.size()) {
    pos = 0;
    return CString();
  }
  const CString path = m_paths[pos - 1];
  pos = pos < m_paths.size() ? pos + 1 : 0;
  return path;
}

void CFileDialog::OnInitDone() {}
void CFileDialog::OnFileNameChange() {}
BOOL CFileDialog::OnFileNameOK() { return TRUE; }

bool IsFolderWithin(const CString& folder, const CString& root) {
  if (root.IsEmpty()) return true;
  CString base = root;
  while (base.GetLength() > 1 && base[base.GetLength() - 1] == kPathSeparator) base = base.Left(base.GetLength() - 1);
  if (folder == base) return true;
  // The separator is added so that "/data2" is not taken as lying within "/data"; the root "/"
  // already ends in one. The comparison is purely textual, so both paths need the same form.
  const CString prefix = base == kPathSeparatorString ? base : base + kPathSeparatorString;
  return folder.Left(prefix.GetLength()) == prefix;
}

namespace {
CString HomeFolder() {
  const char* home = std::getenv("HOME");
  // Only an absolute HOME is used; an unset or relative one, or a name that can't be converted,
  // gives an empty result and the caller falls back to "/".
  if (!home || home[0] != '/') return CString();
  try {
    return FromNativeName(home);
  } catch (const CFileException&) {
    return CString();
  }
}
}  // namespace

CString FolderChooserStart(const FolderChooserRequest& request) {
  CString start = request.start;
  while (start.GetLength() > 1 && start[start.GetLength() - 1] == kPathSeparator) start = start.Left(start.GetLength() - 1);
  if (!start.IsEmpty() && IsDirectory(start) && IsFolderWithin(start, request.root)) return start;
  if (!request.root.IsEmpty()) return request.root;
  const CString home = HomeFolder();
  return !home.IsEmpty() && IsDirectory(home) ? home : CString(kPathSeparatorString);
}

BOOL AfxChooseFolder(const FolderChooserRequest& request, CString& folder) {
  return UiHost().ChooseFolder(request, folder) ? TRUE : FALSE;
}

CColorDialog::CColorDialog(COLORREF initial, DWORD /*flags*/, CWnd* parent) : m_colour(initial), m_pParentWnd(parent) {}
CColorDialog::~CColorDialog() = default;

INT_PTR CColorDialog::DoModal() {
  // The host works on a copy, so cancelling leaves the stored colour unchanged.
  COLORREF colour = m_colour;
  if (!UiHost().ChooseColour(colour)) return IDCANCEL;
  m_colour = colour;
  return IDOK;
}
