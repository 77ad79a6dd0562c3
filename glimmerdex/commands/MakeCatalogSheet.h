// The catalog wizard: five tabbed pages over the settings record, and two
// buttons at the bottom left that load the whole record from a style file
// and save it to one.
//
//   CMakeCatalogSheet sheet("...", nullptr, 0);
//   sheet.SetSettings(&settings);
//   if (sheet.DoModal() == IDOK) ...;  // the record holds the choices
#pragma once

#include <array>

#include "glimmerdex/engine/GxStyleFile.h"
#include "glimmerdex/commands/MakeCatalogPageBody.h"
#include "glimmerdex/commands/MakeCatalogPageDesign.h"
#include "glimmerdex/commands/MakeCatalogPageFile.h"
#include "glimmerdex/commands/MakeCatalogPageMagnify.h"
#include "glimmerdex/commands/MakeCatalogPageTitle.h"
#include "platform/ui/Controls.h"
#include "platform/ui/PropertySheet.h"

struct CatalogSettings;

class CMakeCatalogSheet : public CPropertySheet {
 public:
  static constexpr UINT kIdLoad = 2000;
  static constexpr UINT kIdSave = 2001;
  // The order of the tabs.
  enum Tab { TabMagnify = 0, TabTitle, TabDesign, TabBody, TabFile };

  CMakeCatalogSheet(const char* caption, CWnd* parent = nullptr, int firstPage = 0);
  ~CMakeCatalogSheet() override;

  // The record every page edits (not owned); set before DoModal.
  void SetSettings(CatalogSettings* settings);
  // The style file the load and save buttons use (SavedPath: the file the
  // save button wrote last).
  const CGxStyleFile& StyleFile() const { return m_styleFile; }

 protected:
  BOOL OnInitDialog() override;

 private:
  std::array<CMakeCatalogPage*, 5> PagesInTabOrder();
  void PlaceButtons();
  void OnLoad();
  void OnSave();

  CatalogSettings* m_settings = nullptr;
  CMakeCatalogPageBody m_body;
  CMakeCatalogPageDesign m_design;
  CMakeCatalogPageFile m_file;
  CMakeCatalogPageMagnify m_magnify;
  CMakeCatalogPageTitle m_title;
  CGxStyleFile m_styleFile;
  CButton m_loadButton;
  CButton m_saveButton;
};
