/*
 * Builds the closing message of a run and shows it in the main window's status bar; the catalog
 * report then asks whether to open the page. The reports all go through ShowRunInStatusBar, which
 * does nothing when the main window is not a frame.
 */
#include "glimmerdex/commands/RunReport.h"

#include "platform/ui/App.h"

namespace {
const char kCatalogDone[] = "カタログを作成しました: ";
const char kOpenInBrowser[] = "カタログをブラウザで開きますか？";
const char kWrittenTo[] = "%d 個のファイルを書き出しました: %s";
const char kWrittenBesideSources[] = "%d 個のファイルを元のファイルと同じフォルダに書き出しました。";
const char kWrittenAt24[] = "%d 個のファイルは色数が多いため 24 ビットで保存しました";
}  // namespace

void ShowRunInStatusBar(const CString& text) {
  if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd())) frame->SetMessageText(text);
}

void ReportCatalogDone(const CString& firstPage) {
  ShowRunInStatusBar(kCatalogDone + firstPage);
  if (AfxMessageBox(kOpenInBrowser, MB_YESNO | MB_ICONQUESTION) == IDYES) AfxShellOpen(firstPage);
}

void ReportBatchDone(int written, const BatchOutputSettings& s, int writtenAt24) {
  CString text;
  if (s.sameFolder != 0) {
    text.Format(kWrittenBesideSources, written);
  } else {
    text.Format(kWrittenTo, written, s.folder.GetString());
  }
  // For 5 files with 2 at 24 bits, the second sentence follows the first after two blanks.
  if (writtenAt24 > 0) {
    CString at24;
    at24.Format(kWrittenAt24, writtenAt24);
    text += "  " + at24;
  }
  ShowRunInStatusBar(text);
}

void ReportWritten(int written, const CString& folder) {
  CString text;
  text.Format(kWrittenTo, written, folder.GetString());
  ShowRunInStatusBar(text);
}
