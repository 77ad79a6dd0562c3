#include "glimmerdex/commands/RunReport.h"

#include "platform/ui/App.h"

namespace {
const char kCatalogDone[] = "カタログを作成しました: ";
const char kOpenInBrowser[] = "カタログをブラウザで開きますか？";
const char kWrittenTo[] = "%d 個のファイルを書き出しました: %s";
const char kWrittenBesideSources[] = "%d 個のファイルを元のファイルと同じフォルダに書き出しました。";
}  // namespace

void ShowRunInStatusBar(const CString& text) {
  if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd())) frame->SetMessageText(text);
}

void ReportCatalogDone(const CString& firstPage) {
  ShowRunInStatusBar(kCatalogDone + firstPage);
  if (AfxMessageBox(kOpenInBrowser, MB_YESNO | MB_ICONQUESTION) == IDYES) AfxShellOpen(firstPage);
}

void ReportBatchDone(int written, const BatchOutputSettings& s) {
  CString text;
  if (s.sameFolder != 0) {
    text.Format(kWrittenBesideSources, written);
    ShowRunInStatusBar(text);
  } else {
    ReportWritten(written, s.folder);
  }
}

void ReportWritten(int written, const CString& folder) {
  CString text;
  text.Format(kWrittenTo, written, folder.GetString());
  ShowRunInStatusBar(text);
}
