/*
 * Creates dialogs from templates, exchanges values between their controls and variables, and runs
 * them modally or modeless. Creation builds the hidden window and its controls, then OnInitDialog
 * loads the values through UpdateData(FALSE) and DoDataExchange before the window is shown. OK
 * runs the same exchange in the other direction; a refused value throws CUserException, which
 * UpdateData turns into FALSE, so the dialog stays open. EndDialog only records the result, hides
 * the window and ends the loop, while DoModal destroys the window. m_modalResult links the two,
 * with -1 meaning that the dialog has not been ended.
 */
#include "platform/ui/Dialog.h"

#include <climits>

#include "platform/base/Exception.h"
#include "platform/ui/Mnemonics.h"
#include "platform/ui/UiCore.h"
#include "platform/ui/UiHost.h"

// ---- template building -------------------------------------------------------

namespace {
// Rounds to nearest, halves away from zero: 5 * 6 / 4 gives (30 + 2) / 4 = 8, and -5 gives -8. The
// product is 64-bit so that it cannot overflow int.
int MulDiv(int value, int numerator, int denominator) {
  const long long product = static_cast<long long>(value) * numerator;
  const long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

CString MissingControl(UINT id) {
  CString text;
  text.Format("Dialog: control %u is not in the template", id);
  return text;
}
}  // namespace

// A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
// height. With a base of 6 x 13, 50 x 14 units become 75 x 23 pixels.
CRect DialogUnitsToPixels(const CFont& font, const CRect& units) {
  const CSize base = UiHost().DialogBaseUnits(font);
  return CRect(MulDiv(units.left, base.cx, 4), MulDiv(units.top, base.cy, 8), MulDiv(units.right, base.cx, 4),
               MulDiv(units.bottom, base.cy, 8));
}

CFont TemplateFont(const DialogTemplate& dialogTemplate) {
  if (dialogTemplate.fontFace && *dialogTemplate.fontFace && dialogTemplate.fontPoints > 0) {
    return CFont(CString(dialogTemplate.fontFace), dialogTemplate.fontPoints);
  }
  return UiHost().MessageFont();
}

void BuildTemplateControls(CWnd& window, const DialogTemplate& dialogTemplate, const CFont& font) {
  WndNode* parent = window.GetSafeHwnd();
  if (!parent) return;
  for (const DialogItem& item : dialogTemplate.items) {
    // Edges are converted rather than sizes, so two controls that share an edge in the template
    // still share it after rounding.
    const CRect units(item.x, item.y, item.x + item.cx, item.y + item.cy);
    const CRect pixels = DialogUnitsToPixels(font, units);
    WndNode* node = UiCore::NewNode(item.kind, item.id, item.style | WS_CHILD | WS_VISIBLE, 0,
                                    CString(item.text ? item.text : ""), pixels, parent, nullptr);
    if (item.items.empty()) continue;
    for (const char* entry : item.items) {
      node->items.push_back(CString(entry));
      // Each entry needs its own data slot, so that items and itemData keep the same length and
      // index.
      node->itemData.push_back(0);
    }
    UiCore::Changed(node, UiChange::Items);
  }
}

// ---- data exchange -------------------------------------------------------------

WndNode* CDataExchange::PrepareCtrl(UINT id) {
  WndNode* dialog = m_pDlgWnd ? m_pDlgWnd->GetSafeHwnd() : nullptr;
  WndNode* node = dialog ? dialog->FindChild(id) : nullptr;
  // This throws a CString, not a CUserException, so UpdateData does not take it for refused input
  // and lets it pass to the caller.
  if (!node) throw MissingControl(id);
  m_idLastControl = id;
  m_bEditLastControl = false;
  return node;
}

WndNode* CDataExchange::PrepareEditCtrl(UINT id) {
  WndNode* node = PrepareCtrl(id);
  m_bEditLastControl = true;
  return node;
}

// Moves the focus to the control prepared last, then throws. The throw is what stops the rest of
// DoDataExchange, so this never returns.
void CDataExchange::Fail() {
  CWnd* control = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(m_idLastControl) : nullptr;
  if (control) {
    if (auto* dialog = dynamic_cast<CDialog*>(m_pDlgWnd)) {
      dialog->GotoDlgCtrl(control);
    } else {
      control->SetFocus();
    }
  }
  throw CUserException();
}

CString DdxNumberMessage() { return CString("整数を入力してください。"); }

CString DdxRangeMessage(long long minimum, long long maximum) {
  CString text;
  text.Format("%lld から %lld までの整数を入力してください。", minimum, maximum);
  return text;
}

namespace {
// Writes text into a control only when it differs, so that an unchanged
// value sends no change notification.
void LoadText(WndNode* node, const CString& text) {
  if (node->text != text) UiCore::SetText(node, text);
}

[[noreturn]] void FailNumber(CDataExchange* dx) {
  AfxMessageBox(DdxNumberMessage(), MB_OK | MB_ICONEXCLAMATION);
  dx->Fail();
}

// The limits are checked in 64 bits before the caller narrows the value, so 3000000000 is refused
// for an int instead of wrapping. On failure the exception leaves the caller's variable unchanged.
long long SaveNumber(CDataExchange* dx, WndNode* node, long long low, long long high) {
  long long value = 0;
  if (!UiCore::ParseInt(node->text, value) || value < low || value > high) FailNumber(dx);
  return value;
}

void FailRange(CDataExchange* dx, long long minimum, long long maximum) {
  AfxMessageBox(DdxRangeMessage(minimum, maximum), MB_OK | MB_ICONEXCLAMATION);
  dx->Fail();
}
}  // namespace

void DDX_Text(CDataExchange* dx, UINT id, int& value) {
  WndNode* node = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate) {
    value = static_cast<int>(SaveNumber(dx, node, INT_MIN, INT_MAX));
    return;
  }
  CString text;
  text.Format("%d", value);
  LoadText(node, text);
}

void DDX_Text(CDataExchange* dx, UINT id, UINT& value) {
  WndNode* node = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate) {
    value = static_cast<UINT>(SaveNumber(dx, node, 0, UINT_MAX));
    return;
  }
  CString text;
  text.Format("%u", value);
  LoadText(node, text);
}

void DDX_Text(CDataExchange* dx, UINT id, long& value) {
  WndNode* node = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate) {
    // The int limits apply here too, so the accepted range is the same where long has 64 bits.
    value = static_cast<long>(SaveNumber(dx, node, INT_MIN, INT_MAX));
    return;
  }
  CString text;
  text.Format("%ld", value);
  LoadText(node, text);
}

void DDX_Text(CDataExchange* dx, UINT id, CString& value) {
  WndNode* node = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate) {
    value = node->text;
    return;
  }
  LoadText(node, value);
}

void DDX_Check(CDataExchange* dx, UINT id, int& value) {
  WndNode* node = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    value = node->check;
    return;
  }
  if (node->check == value) return;
  node->check = value;
  UiCore::Changed(node, UiChange::Check);
}

// value is the zero-based position within the group that starts at firstId. Saving gives -1 when
// no button is checked, and the last checked one if there are several. Loading a value outside the
// group unchecks all its buttons.
void DDX_Radio(CDataExchange* dx, UINT firstId, int& value) {
  WndNode* first = dx->PrepareCtrl(firstId);
  const std::vector<WndNode*> group = UiCore::RadioGroup(first);
  if (dx->m_bSaveAndValidate) {
    value = -1;
    for (size_t i = 0; i < group.size(); ++i) {
      if (group[i]->check == BST_CHECKED) value = static_cast<int>(i);
    }
    return;
  }
  for (size_t i = 0; i < group.size(); ++i) {
    const int want = static_cast<int>(i) == value ? BST_CHECKED : BST_UNCHECKED;
    if (group[i]->check == want) continue;
    group[i]->check = want;
    UiCore::Changed(group[i], UiChange::Check);
  }
}

namespace {
void ExchangeIndex(CDataExchange* dx, UINT id, int& index) {
  WndNode* node = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    index = node->curSel;
    return;
  }
  // An index outside the list clears the selection instead of being stored.
  const int selection = index >= 0 && index < static_cast<int>(node->items.size()) ? index : -1;
  if (node->curSel == selection) return;
  node->curSel = selection;
  UiCore::Changed(node, UiChange::Selection);
}
}  // namespace

void DDX_CBIndex(CDataExchange* dx, UINT id, int& index) { ExchangeIndex(dx, id, index); }
void DDX_LBIndex(CDataExchange* dx, UINT id, int& index) { ExchangeIndex(dx, id, index); }

void DDX_CBString(CDataExchange* dx, UINT id, CString& text) {
  WndNode* node = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    text = node->curSel >= 0 ? node->items[static_cast<size_t>(node->curSel)] : CString();
    return;
  }
  for (size_t i = 0; i < node->items.size(); ++i) {
    // Matches by beginning and ignores case, and the first hit in list order wins: "Red" selects
    // "Redwood" if that comes before "Red". Without a match the selection stays as it was.
    if (node->items[i].Left(text.GetLength()).CompareNoCase(text) != 0) continue;
    if (node->curSel != static_cast<int>(i)) {
      node->curSel = static_cast<int>(i);
      UiCore::Changed(node, UiChange::Selection);
    }
    return;
  }
}

void DDX_Slider(CDataExchange* dx, UINT id, int& pos) {
  WndNode* node = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    pos = node->pos;
    return;
  }
  // Loading goes through the control object so that SetPos clamps the value to the range; saving
  // reads the node directly.
  if (auto* slider = dynamic_cast<CSliderCtrl*>(node->wnd)) slider->SetPos(pos);
}

void DDX_Control(CDataExchange* dx, UINT id, CWnd& control) {
  WndNode* node = dx->PrepareCtrl(id);
  // The exchange runs on each UpdateData, in both directions, so the member is attached only when
  // it does not hold this control yet.
  if (control.GetSafeHwnd() != node) control.Attach(node);
}

// Call the range checks directly after the DDX call for the same control, because Fail returns the
// focus to the control prepared last. The variable already holds the refused value by then.
// Loading is not checked.
void DDV_MinMaxInt(CDataExchange* dx, int value, int minimum, int maximum) {
  if (dx->m_bSaveAndValidate && (value < minimum || value > maximum)) FailRange(dx, minimum, maximum);
}

void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minimum, UINT maximum) {
  if (dx->m_bSaveAndValidate && (value < minimum || value > maximum)) FailRange(dx, minimum, maximum);
}

void DDV_MinMaxLong(CDataExchange* dx, long value, long minimum, long maximum) {
  if (dx->m_bSaveAndValidate && (value < minimum || value > maximum)) FailRange(dx, minimum, maximum);
}

// ---- CDialog ---------------------------------------------------------------------

PX_IMPLEMENT_RUNTIME_CLASS(CDialog)

CDialog::CDialog(UINT templateId, CWnd* parent) : m_pParentWnd(parent), m_templateId(templateId) {}

// Keeps only the address, so the template must live as long as the dialog uses it.
CDialog::CDialog(const DialogTemplate& dialogTemplate, CWnd* parent)
    : m_pParentWnd(parent), m_templateId(dialogTemplate.id), m_template(&dialogTemplate) {}

CDialog::~CDialog() = default;

const DialogTemplate* CDialog::GetTemplate() const {
  return m_template ? m_template : FindDialogTemplate(m_templateId);
}

// The template gives the client size, so the frame for the final style is added around it.
// WS_VISIBLE is removed to keep the window hidden until OnInitDialog has filled it. A child loses
// its popup and frame styles before the frame is measured.
BOOL CDialog::CreateFromTemplate(const DialogTemplate& dialogTemplate, CWnd* parent, bool child) {
  const CFont font = TemplateFont(dialogTemplate);
  const CRect client = DialogUnitsToPixels(font, CRect(0, 0, dialogTemplate.cx, dialogTemplate.cy));
  DWORD style = dialogTemplate.style & ~WS_VISIBLE;
  if (child) style = (style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME)) | WS_CHILD;
  const CRect frame = UiCore::FrameFor(style, 0);
  const CRect rect(0, 0, client.Width() + frame.left + frame.right, client.Height() + frame.top + frame.bottom);
  WndNode* node = CreateNode(WndKind::Dialog, dialogTemplate.id, style, 0, CString(dialogTemplate.caption), rect,
                             parent);
  if (!node) return FALSE;
  node->font = font;
  BuildTemplateControls(*this, dialogTemplate, font);
  m_defId = IDOK;
  for (const auto& c : node->children) {
    // With several default buttons the last one wins; with none, IDOK remains.
    if (c->kind == WndKind::PushButton && (c->style & BS_DEFPUSHBUTTON)) m_defId = c->id;
  }
  return TRUE;
}

void CDialog::PlaceTopLevel(CWnd* owner) { CenterWindow(owner); }

namespace {
// Disables a dialog's owner for the time of the modal run.
class OwnerDisabler {
 public:
  explicit OwnerDisabler(CWnd* owner) : m_owner(owner) {
    // An owner that is already disabled is left alone, and the destructor then does not enable it
    // either.
    if (m_owner && m_owner->IsWindowEnabled()) {
      m_owner->EnableWindow(FALSE);
      m_disabled = true;
    }
  }
  ~OwnerDisabler() {
    if (!m_disabled || !m_owner->GetSafeHwnd()) return;
    m_owner->EnableWindow(TRUE);
    m_owner->SetForegroundWindow();
  }
  OwnerDisabler(const OwnerDisabler&) = delete;
  OwnerDisabler& operator=(const OwnerDisabler&) = delete;

 private:
  CWnd* m_owner;
  bool m_disabled = false;
};

CWnd* ModalOwner(CWnd* parent) {
  CWnd* owner = parent ? parent->GetTopLevelParent() : AfxGetMainWnd();
  return owner && owner->GetSafeHwnd() ? owner : nullptr;
}
}  // namespace

// Returns -1 when there is no template, the window already exists or creation fails; otherwise the
// value given to EndDialog. As -1 also marks a dialog not yet ended, EndDialog(-1) is reported as
// IDCANCEL.
INT_PTR CDialog::DoModal() {
  const DialogTemplate* dialogTemplate = GetTemplate();
  if (!dialogTemplate || GetSafeHwnd()) return -1;
  CWnd* owner = ModalOwner(m_pParentWnd);
  if (!CreateFromTemplate(*dialogTemplate, owner, false)) return -1;
  // Lives until the function is left, so the owner is enabled and brought to the front after the
  // dialog's window is destroyed, also when an exception passes through.
  OwnerDisabler disabler(owner);
  m_modalResult = -1;
  try {
    PlaceTopLevel(owner);
    const BOOL focusFirst = OnInitDialog();
    // OnInitDialog may already have ended the dialog or destroyed its window; then it is neither
    // shown nor run.
    if (m_modalResult == -1 && GetSafeHwnd()) {
      ShowWindow(SW_SHOW);
      if (focusFirst && !GetSafeHwnd()->focus) NextDlgCtrl();
      m_inModalLoop = true;
      UiHost().RunModalLoop(*this);
      m_inModalLoop = false;
    }
  } catch (...) {
    m_inModalLoop = false;
    if (GetSafeHwnd()) CWnd::DestroyWindow();
    throw;
  }
  // A host that cannot wait for the user ends the dialog as cancelled.
  if (m_modalResult == -1) m_modalResult = IDCANCEL;
  if (GetSafeHwnd()) DestroyWindow();
  return m_modalResult;
}

// Leaves the owner enabled and returns at once. TRUE means that the window was created, even if
// OnInitDialog has closed it since.
BOOL CDialog::CreateModeless(CWnd* parent) {
  const DialogTemplate* dialogTemplate = GetTemplate();
  if (!dialogTemplate || GetSafeHwnd()) return FALSE;
  m_pParentWnd = parent;
  if (!CreateFromTemplate(*dialogTemplate, ModalOwner(parent), false)) return FALSE;
  m_modalResult = -1;
  PlaceTopLevel(ModalOwner(parent));
  OnInitDialog();
  if (GetSafeHwnd()) ShowWindow(SW_SHOW);
  return TRUE;
}

// Before the modal loop starts, recording the result is enough, because DoModal checks it. A
// modeless dialog is only hidden; its window still has to be destroyed separately.
void CDialog::EndDialog(int result) {
  m_modalResult = result;
  if (!GetSafeHwnd()) return;
  ShowWindow(SW_HIDE);
  if (m_inModalLoop) UiHost().EndModalLoop(*this);
}

// There is no rollback: values exchanged before the refused one stay stored. Exceptions other than
// CUserException pass through.
BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  if (!GetSafeHwnd()) return FALSE;
  CDataExchange dx(this, saveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (const CUserException&) {
    return FALSE;
  }
  return TRUE;
}

void CDialog::GotoDlgCtrl(CWnd* control) {
  if (!control) return;
  control->SetFocus();
  if (auto* edit = dynamic_cast<CEdit*>(control)) edit->SetSel(0, -1);
}

void CDialog::NextDlgCtrl() {
  WndNode* node = GetSafeHwnd();
  if (!node) return;
  const auto& children = node->children;
  size_t start = 0;
  for (size_t i = 0; i < children.size(); ++i) {
    if (children[i].get() == node->focus) start = i + 1;
  }
  // Starts behind the focused child and wraps round: with 5 children and the focus on index 3, the
  // order is 4, 0, 1, 2, 3. Without focus it starts at 0.
  for (size_t k = 0; k < children.size(); ++k) {
    WndNode* c = children[(start + k) % children.size()].get();
    if ((c->style & WS_TABSTOP) && c->enabled && c->visible) {
      GotoDlgCtrl(c->wnd);
      return;
    }
  }
}

void CDialog::MapDialogRect(CRect* rect) const {
  const DialogTemplate* dialogTemplate = GetTemplate();
  const CFont font = dialogTemplate ? TemplateFont(*dialogTemplate) : GetFontInfo();
  *rect = DialogUnitsToPixels(font, *rect);
}

UINT CDialog::GetDefID() const { return m_defId; }
void CDialog::SetDefID(UINT id) { m_defId = id; }

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::DoDataExchange(CDataExchange* /*dx*/) {}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::OnCommand(UINT id, UINT code) {
  // The base class goes first; OnOK and OnCancel run only for clicks that it did not handle.
  if (CWnd::OnCommand(id, code)) return TRUE;
  if (code != BN_CLICKED) return FALSE;
  if (id == static_cast<UINT>(IDOK)) {
    OnOK();
    return TRUE;
  }
  if (id == static_cast<UINT>(IDCANCEL)) {
    OnCancel();
    return TRUE;
  }
  return FALSE;
}

BOOL CDialog::PreTranslateMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_KEYDOWN || !GetSafeHwnd()) return FALSE;
  const UINT key = static_cast<UINT>(wParam);
  // Mnemonics come before Escape and Enter, so a key they handle goes no further.
  if (Mnemonics::HandleKey(GetSafeHwnd(), key, static_cast<UINT>(lParam))) return TRUE;
  if (key == VK_ESCAPE) {
    CWnd* cancel = GetDlgItem(IDCANCEL);
    // A disabled Cancel button blocks Escape, but a dialog without one can still be cancelled. The
    // key is used up either way.
    if (!cancel || cancel->IsWindowEnabled()) OnCommand(IDCANCEL, BN_CLICKED);
    return TRUE;
  }
  if (key != VK_RETURN) return FALSE;
  WndNode* focus = GetSafeHwnd()->TopLevel()->focus;
  // Such an edit control needs Enter for its own line breaks, so the key is passed on.
  if (focus && focus->kind == WndKind::Edit && (focus->style & ES_MULTILINE) && (focus->style & ES_WANTRETURN)) {
    return FALSE;
  }
  UINT target = m_defId;
  // A focused push button takes Enter in place of the default button.
  if (focus && focus->parent == GetSafeHwnd() && focus->kind == WndKind::PushButton) target = focus->id;
  CWnd* button = GetDlgItem(target);
  // A disabled target swallows the key. If no control has the id, the command is still sent, so
  // Enter reaches OnOK in a dialog without an OK button.
  if (button && !button->IsWindowEnabled()) return TRUE;
  OnCommand(target, BN_CLICKED);
  return TRUE;
}

// Closing the window takes the same path as a click on Cancel, so handlers for IDCANCEL see it
// too.
void CDialog::OnClose() { OnCommand(IDCANCEL, BN_CLICKED); }
