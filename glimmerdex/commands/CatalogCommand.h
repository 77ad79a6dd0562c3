// The make-catalog command: the wizard on the program's one settings
// record, then the thumbnails and the pages of every entry of the list.
// Every failure that ends the run is shown in a box. When the pages are
// written, the status bar names the first page and a question offers to
// open it in the browser.
//
//   void CGxFileListView::OnMakeCatalog() { RunMakeCatalogCommand(this, this); }
#pragma once

#include <memory>

class CWnd;
class CImageFileSource;
class CMakeThumbnail;
class CMakeHtml;
struct CatalogSettings;

class CCatalogCommand {
 public:
  CCatalogCommand();
  CCatalogCommand(const CCatalogCommand&) = delete;
  CCatalogCommand& operator=(const CCatalogCommand&) = delete;
  virtual ~CCatalogCommand();

  // Shows the wizard owned by parent (null: the main window) and, when it
  // is closed with OK, makes the catalog of list. The record is made with
  // its defaults at the first run and keeps the choices from then on.
  void Run(CWnd* parent, CImageFileSource* list);

  // The record, or null before the first run.
  CatalogSettings* Settings() const { return m_settings.get(); }
  // The thumbnail run's workers; 0 (the default): one per core.
  void SetJobs(int jobs) { m_jobs = jobs; }

 private:
  std::unique_ptr<CatalogSettings> m_settings;
  int m_jobs = 0;
};

// The program's command object: one record for the whole run of the
// program. Called by the list view's make-catalog command.
void RunMakeCatalogCommand(CWnd* parent, CImageFileSource* list);

// Readies a catalog run of the record as the command does: the page
// writer checks the record (page layout, names) and then the save folder,
// which may be asked about and created; nothing is made before the record
// passes. Then the thumbnail maker is set up from the record (area
// averaging, format, quality, added text and its place, the save folder,
// copy and delete, the orientation; no thumbnail replaces a source). Throws
// the message text when the run is not to go on.
void PrepareCatalogRun(CatalogSettings& settings, CMakeThumbnail& maker, CMakeHtml& html);
