/*
 * Builds the window template the batch dialogs share and runs the dialog, the tabbed sheet inside
 * it and the sheet's pages. Controls exchange values directly with settings held by reference, so
 * a value taken over stays in that object even if the dialog is then cancelled. Opening creates
 * the sheet, fits it to its frame and sets which controls are enabled. OK then collects the
 * dialog's values, the shown page's and the other pages', and closes only when none is refused and
 * a needed folder is given.
 */
#include "glimmerdex/commands/BatchDlg.h"

#include <algorithm>

#include <vector>

#include "utilora/PxDirDlg.h"

namespace {
const char kNoFolder[] = "保存するディレクトリが指定されていません。";
const char kFont[] = "ＭＳ Ｐゴシック";
const char kAutoOrientText[] = "画像の向き(Exif)に合わせる(&E)";
constexpr int kFontPoints = 9;

// The dialog's width and the sheet's frame in dialog units. The frame is
// as tall as the sheet: the tab strip, the page and the borders.
constexpr int kDlgWidth = 260;
// The margin is taken off both sides: 260 - 2 * 7 leaves a frame 246 units wide, less than the 280
// of a page, which is why the sheet has to be narrowed. The height is 96 + 18 = 114.
constexpr int kFrameLeft = 7;
constexpr int kFrameTop = 7;
constexpr int kFrameWidth = kDlgWidth - 2 * kFrameLeft;
constexpr int kFrameHeight = kBatchPageHeight + 18;
}  // namespace

DialogTemplate MakeBatchDlgTemplate(UINT id, const char* caption, const BatchDlgControls& c) {
  // With the present constants this is 7 + 114 + 6 = 127, and the dialog is 228 units high. The
  // rows below are offsets from y, so a taller page moves them all down together.
  const int y = kFrameTop + kFrameHeight + 6;  // the first row below the sheet
  return DialogTemplate{
      id,
      caption,
      kDlgWidth,
      y + 101,
      kFont,
      kFontPoints,
      {
          {c.frame, WndKind::Picture, "", kFrameLeft, kFrameTop, kFrameWidth, kFrameHeight, 0},
          {IDC_STATIC, WndKind::Static, c.folderLabel, 7, y, 150, 8, 0},
          {c.folder, WndKind::Edit, "", 7, y + 11, 196, 12, WS_TABSTOP | ES_AUTOHSCROLL},
          {c.browse, WndKind::PushButton, c.browseText, 207, y + 10, 46, 14, WS_TABSTOP},
          {c.sameFolder, WndKind::CheckBox, c.sameFolderText, 7, y + 28, 150, 10, WS_TABSTOP},
          {IDC_STATIC, WndKind::GroupBox, c.affixGroupText, 7, y + 42, 148, 32, 0},
          {c.atStart, WndKind::RadioButton, "始めに", 14, y + 56, 40, 10, WS_TABSTOP | WS_GROUP},
          {c.atEnd, WndKind::RadioButton, "終わりに", 54, y + 56, 46, 10},
          {c.affix, WndKind::Edit, "", 100, y + 55, 50, 12, WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL},
          {c.keepTime, WndKind::CheckBox, c.keepTimeText, 163, y + 48, 90, 10, WS_TABSTOP},
          {c.deleteSource, WndKind::CheckBox, c.deleteSourceText, 163, y + 62, 90, 10, WS_TABSTOP},
          {c.autoOrient, WndKind::CheckBox, kAutoOrientText, 7, y + 84, 138, 10, WS_TABSTOP},
          {IDOK, WndKind::PushButton, "OK", 149, y + 82, 50, 14, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON},
          {IDCANCEL, WndKind::PushButton, "ｷｬﾝｾﾙ", 203, y + 82, 50, 14, WS_TABSTOP},
      }};
}

// ---- CBatchDlg ---------------------------------------------------------------------

CBatchDlg::CBatchDlg(UINT templateId, const BatchDlgControls& controls, BatchOutputSettings& settings, CWnd* parent)
    : CDialog(templateId, parent), m_controls(controls), m_settings(settings) {
  // Leaves out the Apply button; the flag has to be set before OnInitDialog creates the sheet.
  m_sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
  MapClicked(m_controls.browse, &CBatchDlg::OnBrowse);
  MapClicked(m_controls.sameFolder, &CBatchDlg::OnSameFolder);
}

CBatchDlg::~CBatchDlg() = default;

BOOL CBatchDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_sheet.Create(this, WS_CHILD | WS_VISIBLE | WS_TABSTOP)) {
    CRect frame;
    GetDlgItem(m_controls.frame)->GetWindowRect(&frame);
    ScreenToClient(&frame);
    CRect sheet;
    m_sheet.GetWindowRect(&sheet);
    // In pixels: a sheet 420 wide in a frame of 369 gives 51. A sheet that already fits gives 0
    // and is not widened.
    m_sheetNarrowing = std::max(0, sheet.Width() - frame.Width());
    // In the frame's place, also for the Tab key: the pages' controls come
    // before the folder, as they stand.
    m_sheet.SetWindowPos(GetDlgItem(m_controls.frame), frame.left, frame.top, sheet.Width() - m_sheetNarrowing,
                         sheet.Height(), 0);
    // The strip is a window of its own, so it is narrowed separately by the same amount. Its
    // screen position is first converted to the sheet's coordinates, which MoveWindow expects.
    if (CTabCtrl* tab = m_sheet.GetTabControl()) {
      CRect strip;
      tab->GetWindowRect(&strip);
      m_sheet.ScreenToClient(&strip);
      tab->MoveWindow(strip.left, strip.top, strip.Width() - m_sheetNarrowing, strip.Height());
    }
    // The first page was made before the sheet knew its width.
    if (auto* page = dynamic_cast<CBatchPage*>(m_sheet.GetActivePage())) page->FitSheet(m_sheetNarrowing);
  }
  UpdateFolderEnabling();
  return TRUE;
}

void CBatchDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, m_controls.folder, m_settings.folder);
  DDX_Check(dx, m_controls.sameFolder, m_settings.sameFolder);
  // Stores the position in the radio group, 0 for atStart and 1 for atEnd. The group ends at the
  // affix edit, which carries WS_GROUP.
  DDX_Radio(dx, m_controls.atStart, m_settings.affixPosition);
  DDX_Text(dx, m_controls.affix, m_settings.affix);
  DDX_Check(dx, m_controls.keepTime, m_settings.keepTime);
  DDX_Check(dx, m_controls.deleteSource, m_settings.deleteSource);
  DDX_Check(dx, m_controls.autoOrient, m_settings.autoOrient);
}

void CBatchDlg::OnOK() {
  // The folder test below reads m_settings, so the controls must be taken over first. A refusal
  // leaves the dialog open.
  if (!UpdateData(TRUE) || !TakeOverPages()) return;
  if (m_settings.sameFolder == 0 && m_settings.folder.IsEmpty()) {
    AfxMessageBox(kNoFolder, MB_OK | MB_ICONEXCLAMATION);
    GotoDlgCtrl(GetDlgItem(m_controls.folder));
    return;
  }
  OnAccepted();
  EndDialog(IDOK);
}

// A page that was never shown is made and shown for its checks: the
// settings may hold a value it refused before the dialog was cancelled.
bool CBatchDlg::TakeOverPages() {
  // Remembered because the loop may bring other pages to the front; the last step shows this one
  // again.
  CPropertyPage* shown = m_sheet.GetActivePage();
  if (!shown || !shown->UpdateData(TRUE)) return false;
  for (int i = 0; i < m_sheet.GetPageCount(); ++i) {
    CPropertyPage* page = m_sheet.GetPage(i);
    if (page == shown) continue;
    // UpdateData needs the page's window, and activating the page creates it.
    if (!page->GetSafeHwnd() && !m_sheet.SetActivePage(page)) return false;
    if (!page->UpdateData(TRUE)) {
      m_sheet.SetActivePage(page);
      return false;
    }
  }
  m_sheet.SetActivePage(shown);
  return true;
}

// The chooser opens at the folder typed so far. The other values typed so
// far are taken over, so that showing the chosen folder keeps them.
void CBatchDlg::OnBrowse() {
  CPxDirDlg chooser;
  chooser.m_strFolder = GetDlgItemText(m_controls.folder);
  if (chooser.DoBrowse() != 1) return;
  // Must come before the folder is assigned: afterwards it would overwrite the choice with the old
  // text of the edit.
  UpdateData(TRUE);
  m_settings.folder = chooser.m_strFolder;
  UpdateData(FALSE);
  UpdateFolderEnabling();
}

void CBatchDlg::OnSameFolder() {
  // The result is not looked at: the enabling below reads the box itself and follows the click
  // either way.
  if (m_takeOverOnSameFolder) UpdateData(TRUE);
  UpdateFolderEnabling();
}

void CBatchDlg::UpdateFolderEnabling() {
  const BOOL own = IsDlgButtonChecked(m_controls.sameFolder) == BST_CHECKED ? FALSE : TRUE;
  for (UINT id : {m_controls.folder, m_controls.browse}) {
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(own);
  }
}

// ---- CBatchPage ----------------------------------------------------------------------

BOOL CBatchPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // A page made later (at its first showing) fits the sheet at once.
  const auto* dialog = GetSheet() ? dynamic_cast<const CBatchDlg*>(GetSheet()->GetParent()) : nullptr;
  if (dialog && dialog->SheetNarrowing() > 0) FitSheet(dialog->SheetNarrowing());
  UpdateEnabling();
  return TRUE;
}

void CBatchPage::FitSheet(int narrowing) {
  // Both the dialog and the page's own OnInitDialog may call this. Without the flag a page of 420
  // pixels narrowed by 51 would go to 369 and then to 318. A call with 0 does not set the flag, so
  // a later real width still applies.
  if (m_fitted || narrowing <= 0) return;
  m_fitted = true;
  CRect rect;
  GetWindowRect(&rect);
  if (CWnd* sheet = GetParent()) sheet->ScreenToClient(&rect);
  MoveWindow(rect.left, rect.top, rect.Width() - narrowing, rect.Height(), FALSE);
}

void CBatchPage::TakeOverAndUpdate() {
  UpdateData(TRUE);
  UpdateEnabling();
}

void CBatchPage::EnableControls(std::initializer_list<UINT> ids, BOOL enable) {
  for (UINT id : ids) {
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable);
  }
}

void CBatchPage::SetSpinRange(UINT id, int lower, int upper) {
  if (auto* spin = GetDlgItemAs<CSpinButtonCtrl>(id)) spin->SetRange(lower, upper);
}

// ---- CBatchFormatPage ------------------------------------------------------------------

DialogTemplate CBatchFormatPage::MakeTemplate(UINT id, const Ids& ids, std::vector<DialogItem> extra) {
  // The order of the items matters: the spin button takes the control just before it as its buddy,
  // so the quality edit must directly precede it. WS_GROUP on the label ends the group of format
  // buttons.
  DialogTemplate page{
      id,
      "Format",
      kBatchPageWidth,
      kBatchPageHeight,
      kFont,
      kFontPoints,
      {
          {ids.bmp, WndKind::RadioButton, "BMP(&B)", 14, 12, 50, 10, WS_TABSTOP | WS_GROUP},
          {ids.png, WndKind::RadioButton, "PNG(&P)", 70, 12, 50, 10},
          {ids.jpeg, WndKind::RadioButton, "JPEG(&J)", 126, 12, 50, 10},
          {IDC_STATIC, WndKind::Static, "圧縮率(&C)：", 126, 30, 44, 8, WS_GROUP},
          {ids.quality, WndKind::Edit, "", 172, 28, 36, 12, WS_TABSTOP | ES_AUTOHSCROLL},
          {ids.qualitySpin, WndKind::UpDown, "", 208, 28, 10, 12, kBatchSpinStyle},
      },
      WS_CHILD};
  // Appended last, so the extra controls also follow in the Tab order and cannot come between the
  // edit and its spin button.
  for (DialogItem& item : extra) page.items.push_back(std::move(item));
  return page;
}

// The page keeps references to format and quality, so both must outlive it.
CBatchFormatPage::CBatchFormatPage(UINT templateId, const Ids& ids, int& format, int& quality)
    : CBatchPage(templateId), m_ids(ids), m_format(format), m_quality(quality) {
  for (UINT id : {m_ids.bmp, m_ids.png, m_ids.jpeg}) MapClicked(id, &CBatchFormatPage::TakeOverAndUpdate);
}

BOOL CBatchFormatPage::OnInitDialog() {
  CBatchPage::OnInitDialog();
  SetSpinRange(m_ids.qualitySpin, 1, 100);
  return TRUE;
}

void CBatchFormatPage::DoDataExchange(CDataExchange* dx) {
  DDX_Radio(dx, m_ids.bmp, m_format);
  DDX_Text(dx, m_ids.quality, m_quality);
  // Checks the edit exchanged just before it and applies to BMP and PNG too, though the edit is
  // disabled then. The number is stored before the check: a refused 150 is already in m_quality,
  // which is why OK checks pages that were never opened.
  DDV_MinMaxInt(dx, m_quality, 1, 100);
}

// Read from the buttons, so that the enabling follows a click even when
// a value of the page was refused.
void CBatchFormatPage::UpdateEnabling() { EnableControls({m_ids.quality, m_ids.qualitySpin}, JpegChecked()); }

bool CBatchFormatPage::JpegChecked() const { return IsDlgButtonChecked(m_ids.jpeg) == BST_CHECKED; }
