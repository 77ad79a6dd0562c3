/*
 * Runs a batch reduction from the dialog to the closing report. Run lets the dialog edit the
 * command's settings and, on OK, Reduce copies them into a fresh thumbnail maker and works through
 * the list with progress. Failures are caught in Reduce, which shares the count of written results
 * with the progress run so that a broken run can be reported too.
 */
#include "glimmerdex/commands/BatchCommands.h"
#include "glimmerdex/commands/MagnifyDlg.h"
#include "glimmerdex/commands/MessageBoxes.h"
#include "glimmerdex/commands/ProgressRun.h"
#include "glimmerdex/commands/RunReport.h"
#include "glimmerdex/engine/MakeThumbnail.h"
#include "platform/ui/App.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Wnd.h"

void SetUpBatchOutput(CMakeThumbnail& maker, const BatchOutputSettings& s) {
  maker.outputDirectory = s.folder;
  maker.sameDirectory = s.sameFolder;
  // Position 0 puts the affix before the name; every other value counts as at the end.
  maker.addAtStart = s.affixPosition == 0 ? 1 : 0;
  maker.SetAddedText(s.affix);
  maker.keepTimestamp = s.keepTime;
  maker.deleteSource = s.deleteSource;
  maker.autoOrient = s.autoOrient;
  maker.colourProfile = s.colourProfile;
}

void SetUpBatchReduce(CMakeThumbnail& maker, const ReduceSettings& s) {
  maker.SetFormat(s.format);
  maker.quality = s.quality;
  maker.zoom = ZoomRequestOf(s);
  SetUpBatchOutput(maker, s);
  maker.SetOutputDirectory(s.folder, BoxMessages());
}

void CBatchReduceCommand::Run(CWnd* parent, CImageFileSource* list) {
  CMagnifyDlg dialog(parent, m_settings);
  if (dialog.DoModal() != IDOK) return;
  Reduce(list);
}

// The folder is checked (and may be created) also when the results go
// beside their sources. Results written before a failure or a cancel
// stay; after a cancel the status bar says how many.
void CBatchReduceCommand::Reduce(CImageFileSource* list) {
  const ReduceSettings& s = m_settings;
  CWaitCursor busy;
  int written = 0;
  bool started = false;
  try {
    CMakeThumbnail maker;
    SetUpBatchReduce(maker, s);
    // Set only once the set-up has passed: a run refused there shows its message but reports no
    // count.
    started = true;
    ReportBatchDone(MakeThumbnailsWithProgress(maker, *list, m_jobs, &written), s);
  } catch (const CString& text) {
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    if (started) ReportBatchDone(written, s);
  } catch (...) {
    AfxReportCurrentException();
  }
}

void RunBatchReduceCommand(CWnd* parent, CImageFileSource* list) {
  // Static, so the choices of one run are the dialog's starting values in the next.
  static CBatchReduceCommand command;
  command.Run(parent, list);
}
