/*
 * Small dialogs that ask for an opacity, a point, a colour, or a colour with opacity. Each byte
 * value lives in a member that its slider and its edit both follow: the change and scroll handlers
 * update the member and the other control while the user works, and the data exchange checks the
 * edits again on OK. The RGBA dialog derives from the RGB one and adds a row that counts only
 * while its box is ticked. Slider ranges are set before the base OnInitDialog runs the exchange,
 * and positions after it.
 */
#include "pixora/effects/PxInputDlg.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/ui/CommonDialogs.h"

namespace {

constexpr int kByteMax = 255;
constexpr DWORD kSliderStyle = WS_TABSTOP;

using Rgb = CPxInputRgbDlg;
using Rgba = CPxInputRgbaDlg;

// One value's row: its label, its slider and its edit, from the top y.
void AddValueRow(std::vector<DialogItem>& items, const char* label, UINT sliderId, UINT editId, int y,
                 DWORD disabled = 0) {
  // The offsets of 4 and 1 centre the 8 high label and the 12 high edit on the 15 high slider.
  items.push_back({IDC_STATIC, WndKind::Static, label, 7, y + 4, 14, 8, 0});
  items.push_back({sliderId, WndKind::Slider, "", 22, y, 110, 15, kSliderStyle | disabled});
  items.push_back({editId, WndKind::Edit, "", 136, y + 1, 30, 12, WS_TABSTOP | disabled});
}

void AddOkCancel(std::vector<DialogItem>& items, int x, int y) {
  items.push_back({IDOK, WndKind::PushButton, "OK", x, y, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON});
  items.push_back({IDCANCEL, WndKind::PushButton, "ｷｬﾝｾﾙ", x + 55, y, 50, 14});
}

std::vector<DialogItem> AItems() {
  std::vector<DialogItem> items;
  AddValueRow(items, "Ａ：", CPxInputADlg::kIdSliderA, CPxInputADlg::kIdEditA, 7);
  AddOkCancel(items, 67, 34);
  return items;
}

// The rows of red, green and blue, the swatch beside them and the chooser
// button; with A, its row (disabled until the box below it is ticked).
std::vector<DialogItem> ColourItems(bool withA) {
  std::vector<DialogItem> items;
  AddValueRow(items, "Ｒ：", Rgb::kIdSliderRed, Rgb::kIdEditRed, 7);
  AddValueRow(items, "Ｇ：", Rgb::kIdSliderGreen, Rgb::kIdEditGreen, 25);
  AddValueRow(items, "Ｂ：", Rgb::kIdSliderBlue, Rgb::kIdEditBlue, 43);
  if (withA) {
    AddValueRow(items, "Ａ：", Rgba::kIdSliderA, Rgba::kIdEditA, 61, WS_DISABLED);
    items.push_back({Rgba::kIdEnableA, WndKind::CheckBox, "Ａ を有効", 22, 81, 60, 10});
  }
  // The swatch starts at 7 and is buttonsY - 21 high, so it ends 14 above the buttons. Without A
  // that is 7 + 51 = 58, level with the bottom of the blue row (43 + 15).
  const int buttonsY = withA ? 98 : 72;
  items.push_back({Rgb::kIdSwatch, WndKind::Edit, "", 172, 7, 40, buttonsY - 21, ES_MULTILINE | ES_READONLY});
  items.push_back({Rgb::kIdFromWindows, WndKind::PushButton, "Winodwsから", 7, buttonsY, 60, 14});
  AddOkCancel(items, 107, buttonsY);
  return items;
}

const DialogTemplate kInputADlg = {CPxInputADlg::IDD, "Aを指定してください", 179, 55, "ＭＳ Ｐゴシック", 9, AItems()};
PX_REGISTER_RESOURCE(kInputADlg)

const DialogTemplate kInputPointDlg = {
    CPxInputPointDlg::IDD,
    "座標を入力してください",
    153,
    51,
    "ＭＳ Ｐゴシック",
    9,
    {
        {IDC_STATIC, WndKind::Static, "Ｘ ：", 7, 9, 16, 8, 0},
        {CPxInputPointDlg::kIdEditX, WndKind::Edit, "", 24, 7, 46, 12},
        {IDC_STATIC, WndKind::Static, "Ｙ ：", 80, 9, 16, 8, 0},
        {CPxInputPointDlg::kIdEditY, WndKind::Edit, "", 97, 7, 46, 12},
        {IDOK, WndKind::PushButton, "OK", 41, 30, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
        {IDCANCEL, WndKind::PushButton, "ｷｬﾝｾﾙ", 96, 30, 50, 14},
    }};
PX_REGISTER_RESOURCE(kInputPointDlg)

const DialogTemplate kInputRgbDlg = {Rgb::IDD, "RGBを指定してください", 219, 93, "ＭＳ Ｐゴシック", 9, ColourItems(false)};
PX_REGISTER_RESOURCE(kInputRgbDlg)

const DialogTemplate kInputRgbaDlg = {
    Rgba::IDD, "RGBAを指定してください", 219, 119, "ＭＳ Ｐゴシック", 9, ColourItems(true)};
PX_REGISTER_RESOURCE(kInputRgbaDlg)

const UINT kRedGreenBlueSliders[3] = {Rgb::kIdSliderRed, Rgb::kIdSliderGreen, Rgb::kIdSliderBlue};
// Same order as the sliders above and as CPxInputRgbDlg::Value: 0 red, 1 green, 2 blue. The loops
// over channels rely on the three agreeing.
const UINT kRedGreenBlueEdits[3] = {Rgb::kIdEditRed, Rgb::kIdEditGreen, Rgb::kIdEditBlue};

// A value of 0 to 255 in plain decimal digits (spaces around them allowed);
// false for anything else, such as a half-typed or empty field.
bool ParseByte(const CString& text, UINT& value) {
  const char* begin = text.GetString();
  while (*begin == ' ') ++begin;
  // strtoul would itself accept a sign and turn "-1" into a huge number, so the first character
  // must be a digit. This also refuses an empty field.
  if (*begin < '0' || *begin > '9') return false;
  // strtoul sets errno on overflow but never clears it, so an older error would otherwise be taken
  // for one of this call.
  errno = 0;
  char* end = nullptr;
  const unsigned long parsed = std::strtoul(begin, &end, 10);
  while (*end == ' ') ++end;
  // "12x" stops at the x and is refused, "256" is over the range, and " 7 " passes as 7. value is
  // written only on success.
  if (*end != '\0' || errno != 0 || parsed > kByteMax) return false;
  value = static_cast<UINT>(parsed);
  return true;
}

CSliderCtrl* Slider(CDialog& dialog, UINT id) { return dialog.GetDlgItemAs<CSliderCtrl>(id); }

void PrepareSlider(CDialog& dialog, UINT id) { Slider(dialog, id)->SetRange(0, kByteMax); }

// The user typed into editId: a complete value is taken over and moves the
// slider. Anything else waits for OK, where the exchange refuses it with
// the range or number message; a box at every keystroke would stop the
// user in the middle of typing.
bool FollowEdit(CDialog& dialog, UINT editId, UINT sliderId, UINT& value) {
  UINT typed = 0;
  if (!ParseByte(dialog.GetDlgItemText(editId), typed)) return false;
  value = typed;
  Slider(dialog, sliderId)->SetPos(static_cast<int>(value));
  return true;
}

// The user moved sliderId: the value follows it and is written into the
// edit.
void FollowSlider(CDialog& dialog, UINT sliderId, UINT editId, UINT& value) {
  // Writing the edit can raise its change event. FollowEdit then reads the same number back and
  // sets the slider to where it already stands, so the two handlers do not chase each other.
  value = static_cast<UINT>(Slider(dialog, sliderId)->GetPos());
  CString text;
  text.Format("%u", value);
  dialog.SetDlgItemText(editId, text);
}

// An opacity of 0 changes nothing; true when the user wants to go on all
// the same.
bool ConfirmZeroA() {
  return AfxMessageBox("Aが0だと全く効果は出ませんが実行しますか？", MB_YESNO) == IDYES;
}

}  // namespace

// ---------------------------------------------------------------------------
// A

CPxInputADlg::CPxInputADlg(CWnd* parent) : CDialog(IDD, parent) {
  MapChange(kIdEditA, &CPxInputADlg::OnChangeA);
  MapScroll(kIdSliderA, &CPxInputADlg::OnScrollA);
}

BOOL CPxInputADlg::OnInitDialog() {
  // A Windows slider starts with a range of 0 to 100, which would cut off higher positions. The
  // range is set before the base call because the exchange in it writes the edit, whose change
  // event may already move the slider. The slider is looked up by its id here, since m_sliderA is
  // not attached until that exchange.
  PrepareSlider(*this, kIdSliderA);
  CDialog::OnInitDialog();
  m_sliderA.SetPos(static_cast<int>(m_a));
  return TRUE;
}

void CPxInputADlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kIdSliderA, m_sliderA);
  DDX_Text(dx, kIdEditA, m_a);
  // Follows the DDX_Text of the same field directly, as MFC asks, so that a refused value puts the
  // focus back on the right edit.
  DDV_MinMaxUInt(dx, m_a, 0, kByteMax);
}

void CPxInputADlg::OnChangeA() { FollowEdit(*this, kIdEditA, kIdSliderA, m_a); }

void CPxInputADlg::OnScrollA() { FollowSlider(*this, kIdSliderA, kIdEditA, m_a); }

void CPxInputADlg::OnOK() {
  // Runs DoDataExchange from the controls to the members. It fails when a field is refused, and
  // the dialog then stays open with the user's text in place.
  if (!UpdateData(TRUE)) return;
  // Answering no returns to the dialog, so that another value can be chosen.
  if (m_a == 0 && !ConfirmZeroA()) return;
  EndDialog(IDOK);
}

// ---------------------------------------------------------------------------
// Point

CPxInputPointDlg::CPxInputPointDlg(CWnd* parent) : CDialog(IDD, parent) {}

BOOL CPxInputPointDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Without a prompt the caption of the template stays.
  if (!m_prompt.IsEmpty()) SetWindowText(m_prompt);
  return TRUE;
}

void CPxInputPointDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  // The coordinates are read as numbers only; no range is checked here.
  DDX_Text(dx, kIdEditX, m_x);
  DDX_Text(dx, kIdEditY, m_y);
}

// ---------------------------------------------------------------------------
// RGB

CPxInputRgbDlg::CPxInputRgbDlg(CWnd* parent) : CPxInputRgbDlg(IDD, parent) {}

// Shared with the RGBA dialog, which passes its own template. That template must hold the same ids
// for the colour controls, which ColourItems sees to by building both.
CPxInputRgbDlg::CPxInputRgbDlg(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {
  MapChange(kIdEditRed, &CPxInputRgbDlg::OnChangeRed);
  MapChange(kIdEditGreen, &CPxInputRgbDlg::OnChangeGreen);
  MapChange(kIdEditBlue, &CPxInputRgbDlg::OnChangeBlue);
  MapScroll(kIdSliderRed, &CPxInputRgbDlg::OnScrollRed);
  MapScroll(kIdSliderGreen, &CPxInputRgbDlg::OnScrollGreen);
  MapScroll(kIdSliderBlue, &CPxInputRgbDlg::OnScrollBlue);
  MapClicked(kIdFromWindows, &CPxInputRgbDlg::OnFromWindows);
}

BOOL CPxInputRgbDlg::OnInitDialog() {
  for (const UINT id : kRedGreenBlueSliders) PrepareSlider(*this, id);
  CDialog::OnInitDialog();
  for (int channel = 0; channel < 3; ++channel) {
    // The edits were filled by the exchange in the base call, but DDX_Control only attaches the
    // sliders, so their positions are set by hand.
    Slider(*this, kRedGreenBlueSliders[channel])->SetPos(static_cast<int>(Value(channel)));
  }
  ShowSwatch();
  return TRUE;
}

void CPxInputRgbDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kIdSwatch, m_swatch);
  DDX_Control(dx, kIdSliderRed, m_sliderRed);
  DDX_Control(dx, kIdSliderBlue, m_sliderBlue);
  DDX_Control(dx, kIdSliderGreen, m_sliderGreen);
  DDX_Text(dx, kIdEditRed, m_red);
  DDV_MinMaxUInt(dx, m_red, 0, kByteMax);
  DDX_Text(dx, kIdEditGreen, m_green);
  DDV_MinMaxUInt(dx, m_green, 0, kByteMax);
  DDX_Text(dx, kIdEditBlue, m_blue);
  DDV_MinMaxUInt(dx, m_blue, 0, kByteMax);
}

// Returns a reference, so the follow functions write straight into the member. Any channel other
// than 0 and 1 means blue.
UINT& CPxInputRgbDlg::Value(int channel) {
  switch (channel) {
    case 0:
      return m_red;
    case 1:
      return m_green;
    default:
      return m_blue;
  }
}

void CPxInputRgbDlg::FollowEdit(int channel) {
  // The leading :: picks the free function, which the member of the same name hides. A half-typed
  // value leaves both the member and the swatch as they were.
  if (::FollowEdit(*this, kRedGreenBlueEdits[channel], kRedGreenBlueSliders[channel], Value(channel))) ShowSwatch();
}

void CPxInputRgbDlg::FollowSlider(int channel) {
  ::FollowSlider(*this, kRedGreenBlueSliders[channel], kRedGreenBlueEdits[channel], Value(channel));
  ShowSwatch();
}

void CPxInputRgbDlg::ShowSwatch() {
  CWnd* swatch = GetDlgItem(kIdSwatch);
  if (swatch == nullptr) return;
  CString text;
  // The swatch shows the values in hexadecimal, the edits in decimal: 255 reads FF here.
  text.Format("r:%X\r\ng:%X\r\nb:%X\r\n", m_red, m_green, m_blue);
  swatch->SetWindowText(text);
  // The text in black or white, whichever reads on the colour.
  const UINT lightness = (77 * m_red + 151 * m_green + 28 * m_blue) >> 8;
  // The weights add up to 256, so the shift by 8 keeps lightness within 0 to 255. Full red gives
  // 77 * 255 >> 8 = 76 and white ink, full green 151 * 255 >> 8 = 150 and black ink.
  const COLORREF ink = lightness < 128 ? RGB(255, 255, 255) : RGB(0, 0, 0);
  swatch->SetColours(ink, RGB(static_cast<BYTE>(m_red), static_cast<BYTE>(m_green), static_cast<BYTE>(m_blue)));
}

void CPxInputRgbDlg::OnFromWindows() {
  CColorDialog chooser(RGB(static_cast<BYTE>(m_red), static_cast<BYTE>(m_green), static_cast<BYTE>(m_blue)), 0,
                       this);
  // Cancelling the chooser leaves the colour as it was.
  if (chooser.DoModal() != IDOK) return;
  const COLORREF colour = chooser.GetColor();
  // All three members are set before any edit is written, because the change event of an edit can
  // redraw the swatch from all of them.
  m_red = GetRValue(colour);
  m_green = GetGValue(colour);
  m_blue = GetBValue(colour);
  for (int channel = 0; channel < 3; ++channel) {
    Slider(*this, kRedGreenBlueSliders[channel])->SetPos(static_cast<int>(Value(channel)));
    CString text;
    text.Format("%u", Value(channel));
    SetDlgItemText(kRedGreenBlueEdits[channel], text);
  }
  ShowSwatch();
}

// ---------------------------------------------------------------------------
// RGBA

CPxInputRgbaDlg::CPxInputRgbaDlg(CWnd* parent) : CPxInputRgbDlg(IDD, parent) {
  MapChange(kIdEditA, &CPxInputRgbaDlg::OnChangeA);
  MapScroll(kIdSliderA, &CPxInputRgbaDlg::OnScrollA);
  MapClicked(kIdEnableA, &CPxInputRgbaDlg::OnClickEnableA);
}

BOOL CPxInputRgbaDlg::OnInitDialog() {
  // The base call runs this class's DoDataExchange, which is virtual, so the range of A has to be
  // set before it and m_sliderA can be used after it.
  PrepareSlider(*this, kIdSliderA);
  CPxInputRgbDlg::OnInitDialog();
  m_sliderA.SetPos(static_cast<int>(m_a));
  // The template creates the row disabled; this brings it in line with m_enableA.
  EnableA();
  return TRUE;
}

void CPxInputRgbaDlg::DoDataExchange(CDataExchange* dx) {
  CPxInputRgbDlg::DoDataExchange(dx);
  DDX_Control(dx, kIdSliderA, m_sliderA);
  // The box is exchanged before the field, because its state decides whether the field is checked
  // at all. On the way in, A is shown even while disabled; on the way out, a disabled A keeps the
  // last complete value.
  int enable = m_enableA ? 1 : 0;
  DDX_Check(dx, kIdEnableA, enable);
  m_enableA = enable != 0;
  // A disabled A is not used, so what its field holds is not refused.
  if (dx->m_bSaveAndValidate && !m_enableA) return;
  DDX_Text(dx, kIdEditA, m_a);
  DDV_MinMaxUInt(dx, m_a, 0, kByteMax);
}

// The swatch shows only red, green and blue, so a change of A does not redraw it.
void CPxInputRgbaDlg::OnChangeA() { ::FollowEdit(*this, kIdEditA, kIdSliderA, m_a); }

void CPxInputRgbaDlg::OnScrollA() { ::FollowSlider(*this, kIdSliderA, kIdEditA, m_a); }

void CPxInputRgbaDlg::OnClickEnableA() {
  // Reads the box alone. A full UpdateData would check every field and could show a message in the
  // middle of typing.
  m_enableA = IsDlgButtonChecked(kIdEnableA) != 0;
  EnableA();
}

void CPxInputRgbaDlg::EnableA() {
  GetDlgItem(kIdSliderA)->EnableWindow(m_enableA ? TRUE : FALSE);
  GetDlgItem(kIdEditA)->EnableWindow(m_enableA ? TRUE : FALSE);
}

void CPxInputRgbaDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // The question about a zero A is asked only when A is in use.
  if (m_enableA && m_a == 0 && !ConfirmZeroA()) return;
  EndDialog(IDOK);
}
