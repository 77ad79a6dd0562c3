#include "glimmerdex/commands/MakeCatalogSheet.h"

#include "glimmerdex/commands/StyleFileChooser.h"

namespace {
const char kLoadText[] = "設定読込(&O)";
const char kSaveText[] = "設定保存(&S)";
constexpr int kButtonGap = 5;

// A child's rectangle in its parent's client coordinates.
CRect ChildRect(const CWnd& parent, const CWnd& child) {
  CRect rect;
  child.GetWindowRect(&rect);
  parent.ScreenToClient(&rect);
  return rect;
}
}  // namespace

CMakeCatalogSheet::CMakeCatalogSheet(const char* caption, CWnd* parent, int firstPage)
    : CPropertySheet(caption, parent, static_cast<UINT>(firstPage)) {
  m_psh.dwFlags |= PSH_NOAPPLYNOW;
  AddPage(&m_magnify);
  AddPage(&m_title);
  AddPage(&m_design);
  AddPage(&m_body);
  AddPage(&m_file);
  MapClicked(kIdLoad, &CMakeCatalogSheet::OnLoad);
  MapClicked(kIdSave, &CMakeCatalogSheet::OnSave);
}

CMakeCatalogSheet::~CMakeCatalogSheet() {
  if (GetSafeHwnd()) DestroyWindow();
}

void CMakeCatalogSheet::SetSettings(CatalogSettings* settings) {
  m_settings = settings;
  m_styleFile.SetSettings(settings);
  for (CMakeCatalogPage* page : PagesInTabOrder()) page->SetSettings(settings);
}

std::array<CMakeCatalogPage*, 5> CMakeCatalogSheet::PagesInTabOrder() {
  return {&m_magnify, &m_title, &m_design, &m_body, &m_file};
}

BOOL CMakeCatalogSheet::OnInitDialog() {
  CPropertySheet::OnInitDialog();
  PlaceButtons();
  return TRUE;
}

// Load and save at the bottom left, as large as OK; OK and Cancel move one
// place to the right, where Help was.
void CMakeCatalogSheet::PlaceButtons() {
  CWnd* ok = GetDlgItem(IDOK);
  CWnd* cancel = GetDlgItem(IDCANCEL);
  CWnd* help = GetDlgItem(IDHELP);
  CTabCtrl* tab = GetTabControl();
  if (!ok || !cancel || !help || !tab) return;
  const CRect okRect = ChildRect(*this, *ok);
  const CRect cancelRect = ChildRect(*this, *cancel);
  const CRect helpRect = ChildRect(*this, *help);
  const int left = ChildRect(*this, *tab).left;

  const CRect loadRect(left, okRect.top, left + okRect.Width(), okRect.bottom);
  const CRect saveRect(loadRect.right + kButtonGap, okRect.top, loadRect.right + kButtonGap + okRect.Width(),
                       okRect.bottom);
  CFont font = GetFontInfo();
  m_loadButton.Create(kLoadText, WS_CHILD | WS_VISIBLE | WS_TABSTOP, loadRect, this, kIdLoad);
  m_saveButton.Create(kSaveText, WS_CHILD | WS_VISIBLE | WS_TABSTOP, saveRect, this, kIdSave);
  m_loadButton.SetFont(&font);
  m_saveButton.SetFont(&font);

  ok->MoveWindow(cancelRect);
  cancel->MoveWindow(helpRect);
  help->ShowWindow(SW_HIDE);
}

// A failed reading is shown; the pages show the record either way, since
// the values read before the failure stay in it.
void CMakeCatalogSheet::OnLoad() {
  try {
    LoadChosenStyleFile(m_styleFile);
  } catch (const CString& text) {
    AfxMessageBox(text, MB_OK);
  }
  for (CMakeCatalogPage* page : PagesInTabOrder()) {
    page->ShowRecord();
  }
}

// The file holds the record as the pages leave it, a number that failed
// its check included.
void CMakeCatalogSheet::OnSave() {
  for (CMakeCatalogPage* page : PagesInTabOrder()) {
    page->TakeOver();
  }
  try {
    SaveChosenStyleFile(m_styleFile);
  } catch (const CString& text) {
    AfxMessageBox(text, MB_OK);
  }
}
