#include "glimmerdex/commands/CatalogCommand.h"

#include "glimmerdex/commands/MessageBoxes.h"
#include "glimmerdex/engine/CatalogSettings.h"
#include "glimmerdex/engine/DateTakenOrder.h"
#include "glimmerdex/commands/MakeCatalogSheet.h"
#include "glimmerdex/commands/ProgressRun.h"
#include "glimmerdex/commands/RunReport.h"
#include "glimmerdex/engine/MakeHtml.h"
#include "glimmerdex/engine/MakeThumbnail.h"
#include "glimmerdex/engine/SettingsSchema.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Wnd.h"

namespace {
const char kSheetCaption[] = "カタログの作成";
}  // namespace

void PrepareCatalogRun(CatalogSettings& s, CMakeThumbnail& maker, CMakeHtml& html) {
  html.Prepare(&s);
  maker.zoom = ZoomRequestOf(s);
  maker.SetFormat(s.thumbFormat);
  maker.quality = static_cast<int>(s.quality);
  maker.addAtStart = s.addedTextAtEnd == 0 ? 1 : 0;
  maker.SetAddedText(s.addedText);
  maker.outputDirectory = s.saveDirectory;
  maker.copySource = s.copySource;
  maker.deleteSource = s.deleteSource;
  maker.autoOrient = s.autoOrient;
  maker.colourProfile = s.colourProfile;
  maker.recordedSettings = RecordedThumbnailSettings(s);
  // The modern design (2) offers its cells and viewers further sizes.
  maker.furtherSizes = s.designType == 2;
  maker.viewSize = static_cast<int>(s.viewSize);
  maker.manifest = html.Manifest();
  // The pages link the sources (or their copies): no thumbnail replaces one.
  maker.resultMayReplaceSource = false;
}

CCatalogCommand::CCatalogCommand() = default;
CCatalogCommand::~CCatalogCommand() = default;

void CCatalogCommand::Run(CWnd* parent, CImageFileSource* list) {
  if (!m_settings) m_settings = std::make_unique<CatalogSettings>();
  CMakeCatalogSheet sheet(kSheetCaption, parent, 0);
  sheet.SetSettings(m_settings.get());
  if (sheet.DoModal() != IDOK) return;

  // Thumbnails and pages written before a failure stay on disk; after a
  // cancel (no pages then) the status bar says how many thumbnails.
  int written = 0;
  bool started = false;
  try {
    CMakeThumbnail maker;
    CMakeHtml html(BoxMessages());
    PrepareCatalogRun(*m_settings, maker, html);
    html.styleFile = sheet.StyleFile().SavedPath();
    // The desktop has no other update: each run clears what it no longer
    // writes.
    html.removeStale = true;
    html.jobs = DesktopRunOptions(m_jobs).jobs;
    // The order is settled before the rows are named; the list itself keeps
    // its order (the list's own command sorts it by date).
    std::vector<int> rows;
    if (m_settings->sortOrder == 1) {
      rows = RowsByDateTaken(*list);
    } else {
      for (int row = 0; row < list->GetEntryCount(); ++row) rows.push_back(row);
    }
    COrderedImageFiles ordered(*list, std::move(rows));
    started = true;
    MakeThumbnailsWithProgress(maker, ordered, m_jobs, &written);
    started = false;
    html.Make(&ordered, &maker.Names());
    if (!html.FirstPagePath().IsEmpty()) ReportCatalogDone(html.FirstPagePath());
  } catch (const CString& text) {
    AfxMessageBox(text, MB_OK);
    if (started) ReportWritten(written, m_settings->saveDirectory);
  } catch (...) {
    AfxReportCurrentException();
  }
}

void RunMakeCatalogCommand(CWnd* parent, CImageFileSource* list) {
  static CCatalogCommand command;
  command.Run(parent, list);
}
