/*
 * Moves values between a wizard page's controls and the settings record, with hooks for what each
 * page adds: its choice lists and its enabling rule.
 */
#include "glimmerdex/commands/MakeCatalogPage.h"

BOOL CMakeCatalogPage::TakeOver() {
  // Without a record or a window there is nothing to take over, which counts as success.
  if (!m_settings || !GetSafeHwnd()) return TRUE;
  const BOOL exchanged = UpdateData(TRUE);
  WriteChoiceLists();
  return exchanged;
}

void CMakeCatalogPage::ShowRecord() {
  if (!GetSafeHwnd()) return;
  UpdateData(FALSE);
  UpdateEnabling();
}

BOOL CMakeCatalogPage::OnInitDialog() {
  // Lists are filled before the base call, whose data exchange selects entries in them.
  FillChoiceLists();
  CPropertyPage::OnInitDialog();
  UpdateEnabling();
  return TRUE;
}

void CMakeCatalogPage::EnableControls(std::initializer_list<UINT> ids, BOOL enable) {
  for (UINT id : ids) {
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable);
  }
}

void CMakeCatalogPage::FillList(UINT id, std::initializer_list<const char*> texts) {
  auto* list = GetDlgItemAs<CListChoice>(id);
  if (!list) return;
  list->ResetContent();
  for (const char* text : texts) list->AddString(text);
}

int CMakeCatalogPage::Selection(UINT id) const {
  const auto* list = GetDlgItemAs<CListChoice>(id);
  return list ? list->GetCurSel() : -1;
}
