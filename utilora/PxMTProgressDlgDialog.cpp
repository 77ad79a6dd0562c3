/*
 * Builds the progress window from a template held in code, fills in caption and message, and turns
 * a cancel request into a flag. OnDestroy tells the owning thread before the base class finishes,
 * so that the working side can leave the dialog first.
 */
#include "utilora/PxMTProgressDlgDialog.h"

#include "utilora/PxMTProgressDlgThread.h"

namespace {
const DialogTemplate kMTProgressDlg = {
    CPxMTProgressDlgDialog::IDD, "Please wait...", 187, 79, "ＭＳ Ｐゴシック", 9,
    {
        {CPxMTProgressDlgDialog::kIdMessage, WndKind::Static, "Message", 7, 7, 173, 22, 0},
        {CPxMTProgressDlgDialog::kIdBar, WndKind::Progress, "", 7, 37, 173, 14, 0},
        {IDCANCEL, WndKind::PushButton, "中止", 130, 57, 50, 14},
    }};
PX_REGISTER_RESOURCE(kMTProgressDlg)
}  // namespace

CPxMTProgressDlgDialog::CPxMTProgressDlgDialog(const CPxMTProgressDlgSource* source, CPxMTProgressDlgThread* thread)
    : CDialog(IDD), m_source(source), m_thread(thread) {}

BOOL CPxMTProgressDlgDialog::OnInitDialog() {
  // The base call comes first: it runs DoDataExchange, which attaches m_message to its control.
  CDialog::OnInitDialog();
  if (m_source) {
    SetWindowText(m_source->m_caption);
    m_message.SetWindowText(m_source->m_message);
  }
  return TRUE;
}

void CPxMTProgressDlgDialog::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kIdMessage, m_message);
  DDX_Control(dx, kIdBar, m_progress);
}

// CDialog::OnCancel is not called, so the window stays open.
void CPxMTProgressDlgDialog::OnCancel() {
  // The text before the flag: a working side that sees the flag finds the
  // new text there.
  m_message.SetWindowText("終了処理中です。お待ちください。");
  m_cancel.store(1);
}

void CPxMTProgressDlgDialog::OnDestroy() {
  if (m_thread) m_thread->ReleaseDialog(m_cancel.load());
  CDialog::OnDestroy();
}
