/*
 * Edits the page title, its alignment and the free text for HEAD. The two texts travel both ways
 * in DoDataExchange, while the alignment is loaded there and stored by WriteChoiceLists.
 */
#include "glimmerdex/commands/MakeCatalogPageTitle.h"

#include "glimmerdex/engine/CatalogSettings.h"

namespace {
using Page = CMakeCatalogPageTitle;

// ES_WANTRETURN makes Enter start a new line in the HEAD text instead of pressing the dialog's
// default button.
const DialogTemplate kTitlePage = {
    Page::IDD,
    "TITLE, HEAD",
    260,
    200,
    "ＭＳ Ｐゴシック",
    9,
    {
        {IDC_STATIC, WndKind::GroupBox, "<TITLE>(&T)", 7, 4, 246, 50, 0},
        {Page::kIdTitle, WndKind::Edit, "", 16, 18, 228, 12, WS_TABSTOP | ES_AUTOHSCROLL},
        {IDC_STATIC, WndKind::Static, "位置(&I)：", 16, 37, 36, 8, 0},
        {Page::kIdTitleAlign, WndKind::ComboBox, "", 54, 35, 60, 60, WS_TABSTOP | WS_VSCROLL},
        {IDC_STATIC, WndKind::Static, "<HEAD>に挿入するテキスト：", 7, 62, 200, 8, 0},
        {Page::kIdHeadText, WndKind::Edit, "", 7, 74, 246, 120,
         WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN},
    }};
PX_REGISTER_RESOURCE(kTitlePage)
}  // namespace

CMakeCatalogPageTitle::CMakeCatalogPageTitle() : CMakeCatalogPage(IDD) {}

void CMakeCatalogPageTitle::DoDataExchange(CDataExchange* dx) {
  if (!m_settings) return;
  DDX_Text(dx, kIdHeadText, m_settings->headText);
  DDX_Text(dx, kIdTitle, m_settings->pageTitle);
  if (!dx->m_bSaveAndValidate) DDX_CBIndex(dx, kIdTitleAlign, m_settings->titleAlign);
}

// The position is the stored value: left 0, centre 1, right 2.
void CMakeCatalogPageTitle::FillChoiceLists() { FillList(kIdTitleAlign, {"左寄せ", "中寄せ", "右寄せ"}); }

// The record must be set; there is no test here.
void CMakeCatalogPageTitle::WriteChoiceLists() { m_settings->titleAlign = Selection(kIdTitleAlign); }
