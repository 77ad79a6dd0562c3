// The dialog of the threaded progress display (dialog 158): a message, a
// bar and a 中止 button, shown modeless by its own user-interface thread
// (CPxMTProgressDlgThread). 中止, Escape and the close box only ask: they
// set the cancel flag and say that the work is ending; the dialog stays
// until its thread ends. The working thread reads the flag and moves the
// bar without taking a lock.
#pragma once

#include <atomic>

#include "platform/ui/Dialog.h"
#include "utilora/UtiloraApi.h"

class CPxMTProgressDlgThread;
struct CPxMTProgressDlgSource;

class UTILORA_API CPxMTProgressDlgDialog : public CDialog {
 public:
  static constexpr UINT IDD = 158;
  static constexpr UINT kIdBar = 1000;
  static constexpr UINT kIdMessage = 1001;

  // source (may be null: the template's texts) gives the caption and the
  // message when the dialog is made; thread (may be null) is told when the
  // dialog goes, so that the working side stops using it first.
  explicit CPxMTProgressDlgDialog(const CPxMTProgressDlgSource* source = nullptr,
                                  CPxMTProgressDlgThread* thread = nullptr);

  CStatic m_message;       // 1001
  CProgressCtrl m_progress;  // 1000
  // 1 once the user asked to stop; written by the dialog's thread only.
  std::atomic<int> m_cancel{0};

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  // 中止, Escape and the close box.
  void OnCancel() override;
  void OnDestroy() override;

 private:
  const CPxMTProgressDlgSource* m_source;
  CPxMTProgressDlgThread* m_thread;
};
