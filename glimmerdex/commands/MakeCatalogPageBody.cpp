/*
 * Lays out the wizard page for the body colours, the background image and the pager, and keeps it
 * in step with the shared catalog record. Edits and radios travel both ways through
 * DoDataExchange, while the two drop-downs are shown there but read back by WriteChoiceLists. A
 * click on a pager radio takes the page over and then enables the fields that kind uses. A browse
 * button takes the page over, puts the chosen path into its member and shows the record again;
 * that order keeps both the typed text and the new path.
 */
#include "glimmerdex/commands/MakeCatalogPageBody.h"

#include "glimmerdex/commands/SettingChecks.h"
#include "glimmerdex/engine/CatalogSettings.h"
#include "platform/ui/CommonDialogs.h"

namespace {
using Page = CMakeCatalogPageBody;
// These are the values DDX_Radio stores in pagerKind, the position of the button in its group.
// They hold only while the template lists text, image and number in this order, with WS_GROUP on
// the first and on the label that follows the last.
constexpr int kPagerText = 0;
constexpr int kPagerImage = 1;
constexpr int kPagerNumber = 2;
constexpr DWORD kEditStyle = WS_TABSTOP | ES_AUTOHSCROLL;

const DialogTemplate kBodyPage = {
    Page::IDD,
    "BODY, Pager",
    260,
    200,
    "ＭＳ Ｐゴシック",
    9,
    {
        {IDC_STATIC, WndKind::GroupBox, "<BODY>", 7, 2, 246, 78, 0},
        {IDC_STATIC, WndKind::Static, "文字色(&C)：", 14, 15, 68, 8, 0},
        {Page::kIdTextColour, WndKind::Edit, "", 84, 13, 42, 12, kEditStyle},
        {IDC_STATIC, WndKind::Static, "リンク色(&L)：", 134, 15, 68, 8, 0},
        {Page::kIdLinkColour, WndKind::Edit, "", 204, 13, 42, 12, kEditStyle},
        {IDC_STATIC, WndKind::Static, "参照済み.リンク色(&V)：", 14, 30, 68, 8, 0},
        {Page::kIdVisitedColour, WndKind::Edit, "", 84, 28, 42, 12, kEditStyle},
        {IDC_STATIC, WndKind::Static, "クリック時.リンク色(&A)：", 134, 30, 68, 8, 0},
        {Page::kIdActiveColour, WndKind::Edit, "", 204, 28, 42, 12, kEditStyle},
        {IDC_STATIC, WndKind::Static, "背景色(&B)：", 14, 45, 68, 8, 0},
        {Page::kIdBackgroundColour, WndKind::Edit, "", 84, 43, 42, 12, kEditStyle},
        {IDC_STATIC, WndKind::Static, "背景画像(&G)：", 14, 62, 68, 8, 0},
        {Page::kIdBackgroundImage, WndKind::Edit, "", 84, 60, 120, 12, kEditStyle},
        {Page::kIdBackgroundBrowse, WndKind::PushButton, "参照(&R)", 208, 59, 38, 14},

        {IDC_STATIC, WndKind::GroupBox, "ページャー(&P)", 7, 84, 246, 112, 0},
        {Page::kIdPagerText, WndKind::RadioButton, "文字", 14, 97, 34, 10, WS_TABSTOP | WS_GROUP},
        {Page::kIdPagerImage, WndKind::RadioButton, "画像", 50, 97, 34, 10},
        {Page::kIdPagerNumber, WndKind::RadioButton, "数字", 86, 97, 34, 10},
        {IDC_STATIC, WndKind::Static, "位置：", 134, 98, 24, 8, WS_GROUP},
        {Page::kIdPagerAlign, WndKind::ComboBox, "", 160, 96, 56, 60, WS_TABSTOP | WS_VSCROLL},
        {IDC_STATIC, WndKind::Static, "画像枠の太さ：", 14, 114, 56, 8, 0},
        {Page::kIdImageBorder, WndKind::Edit, "", 72, 112, 30, 12, kEditStyle},
        {IDC_STATIC, WndKind::Static, "画像の", 134, 114, 24, 8, 0},
        {Page::kIdPagerBelow, WndKind::ComboBox, "", 160, 112, 30, 40, WS_TABSTOP | WS_VSCROLL},
        {Page::kIdLinkedHeading, WndKind::Static, "リンクあり時", 84, 132, 70, 8, 0},
        {Page::kIdUnlinkedHeading, WndKind::Static, "リンクなし時", 166, 132, 70, 8, 0},
        {Page::kIdFirstLabel, WndKind::Static, "最初のページへ(&S)：", 14, 146, 68, 8, 0},
        {Page::kIdFirstLinked, WndKind::Edit, "", 84, 144, 60, 12, kEditStyle},
        {Page::kIdFirstLinkedBrowse, WndKind::PushButton, "...", 146, 144, 14, 12},
        {Page::kIdFirstUnlinked, WndKind::Edit, "", 166, 144, 60, 12, kEditStyle},
        {Page::kIdFirstUnlinkedBrowse, WndKind::PushButton, "...", 228, 144, 14, 12},
        {Page::kIdNextLabel, WndKind::Static, "次のページへ(&M)：", 14, 162, 68, 8, 0},
        {Page::kIdNextLinked, WndKind::Edit, "", 84, 160, 60, 12, kEditStyle},
        {Page::kIdNextLinkedBrowse, WndKind::PushButton, "...", 146, 160, 14, 12},
        {Page::kIdNextUnlinked, WndKind::Edit, "", 166, 160, 60, 12, kEditStyle},
        {Page::kIdNextUnlinkedBrowse, WndKind::PushButton, "...", 228, 160, 14, 12},
        {Page::kIdPrevLabel, WndKind::Static, "前のページへ(&N)：", 14, 178, 68, 8, 0},
        {Page::kIdPrevLinked, WndKind::Edit, "", 84, 176, 60, 12, kEditStyle},
        {Page::kIdPrevLinkedBrowse, WndKind::PushButton, "...", 146, 176, 14, 12},
        {Page::kIdPrevUnlinked, WndKind::Edit, "", 166, 176, 60, 12, kEditStyle},
        {Page::kIdPrevUnlinkedBrowse, WndKind::PushButton, "...", 228, 176, 14, 12},
    }};
PX_REGISTER_RESOURCE(kBodyPage)
}  // namespace

CMakeCatalogPageBody::CMakeCatalogPageBody() : CMakeCatalogPage(IDD) {
  // One handler serves all three radios: UpdateEnabling finds the choice in the record after
  // taking the page over, so it need not know which button was clicked.
  for (UINT id : {kIdPagerText, kIdPagerImage, kIdPagerNumber}) MapClicked(id, &CMakeCatalogPageBody::UpdateEnabling);
  MapClicked(kIdBackgroundBrowse, &CMakeCatalogPageBody::OnBrowseBackground);
  MapClicked(kIdFirstLinkedBrowse, &CMakeCatalogPageBody::OnBrowseFirstLinked);
  MapClicked(kIdNextLinkedBrowse, &CMakeCatalogPageBody::OnBrowseNextLinked);
  MapClicked(kIdPrevLinkedBrowse, &CMakeCatalogPageBody::OnBrowsePrevLinked);
  MapClicked(kIdFirstUnlinkedBrowse, &CMakeCatalogPageBody::OnBrowseFirstUnlinked);
  MapClicked(kIdNextUnlinkedBrowse, &CMakeCatalogPageBody::OnBrowseNextUnlinked);
  MapClicked(kIdPrevUnlinkedBrowse, &CMakeCatalogPageBody::OnBrowsePrevUnlinked);
}

void CMakeCatalogPageBody::DoDataExchange(CDataExchange* dx) {
  if (!m_settings) return;
  CatalogSettings& s = *m_settings;
  DDX_Text(dx, kIdTextColour, s.textColor);
  DDX_Text(dx, kIdLinkColour, s.linkColor);
  DDX_Text(dx, kIdVisitedColour, s.visitedLinkColor);
  DDX_Text(dx, kIdActiveColour, s.activeLinkColor);
  DDX_Text(dx, kIdBackgroundColour, s.backgroundColor);
  DDX_Text(dx, kIdBackgroundImage, s.backgroundImage);
  // Comes before the one check below, so the new kind is in the record even when the border width
  // is rejected. UpdateEnabling relies on this.
  DDX_Radio(dx, kIdPagerText, s.pagerKind);
  DDX_Text(dx, kIdFirstLinked, s.firstLinked);
  DDX_Text(dx, kIdNextLinked, s.nextLinked);
  DDX_Text(dx, kIdPrevLinked, s.prevLinked);
  DDX_Text(dx, kIdFirstUnlinked, s.firstUnlinked);
  DDX_Text(dx, kIdNextUnlinked, s.nextUnlinked);
  DDX_Text(dx, kIdPrevUnlinked, s.prevUnlinked);
  DDX_Text(dx, kIdImageBorder, s.pagerImageBorder);
  // The check follows its own exchange, as it looks at the member just filled. It stands after the
  // other edits, so a rejected width does not stop their values from being taken over.
  DDV_Setting(dx, s, &CatalogSettings::pagerImageBorder);
  // Saving ends here because WriteChoiceLists stores the drop-downs. The two calls below run only
  // when the record is being shown.
  if (dx->m_bSaveAndValidate) return;
  DDX_CBIndex(dx, kIdPagerAlign, s.pagerAlign);
  DDX_CBIndex(dx, kIdPagerBelow, s.pagerBelow);
}

void CMakeCatalogPageBody::FillChoiceLists() {
  // The position in each list is the stored value, so reordering the texts changes what a saved
  // record means: for the alignment 0 is left, 1 centre and 2 right; for the place relative to the
  // image 0 is above and 1 below.
  FillList(kIdPagerAlign, {"左寄せ", "中寄せ", "右寄せ"});
  FillList(kIdPagerBelow, {"上", "下"});
}

void CMakeCatalogPageBody::WriteChoiceLists() {
  // Needs a record to be set. A list with nothing selected stores -1.
  m_settings->pagerAlign = Selection(kIdPagerAlign);
  m_settings->pagerBelow = Selection(kIdPagerBelow);
}

// Takes the page over first and then follows the record's pager kind;
// any other kind changes nothing.
void CMakeCatalogPageBody::UpdateEnabling() {
  if (!m_settings) return;
  // Brings the clicked radio into the record before the kind is read; without it the enabling
  // would follow the previous choice. The result can be ignored, since the kind is exchanged ahead
  // of the check that may fail.
  TakeOver();
  const int kind = m_settings->pagerKind;
  // With no radio chosen the kind is -1, and the controls keep their present state.
  if (kind != kPagerText && kind != kPagerImage && kind != kPagerNumber) return;
  // The linked edits serve two kinds, holding the words of a text pager or the files of an image
  // pager. A number pager uses neither them nor their labels.
  EnableControls({kIdFirstLinked, kIdNextLinked, kIdPrevLinked, kIdFirstLabel, kIdNextLabel, kIdPrevLabel},
                 kind != kPagerNumber);
  // Needed by images alone. So text enables just the group above, image enables both groups and
  // number disables both. The background's browse button belongs to neither and works with every
  // kind.
  EnableControls({kIdFirstUnlinked, kIdNextUnlinked, kIdPrevUnlinked, kIdFirstLinkedBrowse, kIdNextLinkedBrowse,
                  kIdPrevLinkedBrowse, kIdFirstUnlinkedBrowse, kIdNextUnlinkedBrowse, kIdPrevUnlinkedBrowse,
                  kIdImageBorder, kIdLinkedHeading, kIdUnlinkedHeading},
                 kind == kPagerImage);
}

// Gives the address of the member inside the record, so that Browse can write the path for any of
// the seven buttons with the same code. The record must be set, and Browse must be given one of
// these ids, because it writes through the result.
CString* CMakeCatalogPageBody::MemberOfBrowseButton(UINT id) const {
  switch (id) {
    case kIdBackgroundBrowse:
      return &m_settings->backgroundImage;
    case kIdFirstLinkedBrowse:
      return &m_settings->firstLinked;
    case kIdNextLinkedBrowse:
      return &m_settings->nextLinked;
    case kIdPrevLinkedBrowse:
      return &m_settings->prevLinked;
    case kIdFirstUnlinkedBrowse:
      return &m_settings->firstUnlinked;
    case kIdNextUnlinkedBrowse:
      return &m_settings->nextUnlinked;
    case kIdPrevUnlinkedBrowse:
      return &m_settings->prevUnlinked;
    default:
      return nullptr;
  }
}

// Any file may be chosen: a background or a pager image.
void CMakeCatalogPageBody::Browse(UINT id) {
  if (!m_settings) return;
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, nullptr, this);
  // Cancelling leaves record and controls alone, as nothing has been taken over yet.
  if (dialog.DoModal() != IDOK) return;
  // Must come before the path is stored. Done afterwards, it would put the edit's old text back
  // over the new path; left out, ShowRecord would replace whatever was typed since the last
  // exchange with the record's older values.
  TakeOver();
  *MemberOfBrowseButton(id) = dialog.GetPathName();
  // Refreshes the whole page and not just the one edit, and runs the enabling rule again.
  ShowRecord();
}
