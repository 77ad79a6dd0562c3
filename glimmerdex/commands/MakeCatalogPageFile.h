// The wizard's file page: the text added to the thumbnails' names, copying
// and deleting the sources, the save folder and the pages' base name. The
// page is not left without a save folder.
#pragma once

#include "glimmerdex/commands/MakeCatalogPage.h"

class CMakeCatalogPageFile : public CMakeCatalogPage {
 public:
  static constexpr UINT IDD = 150;
  static constexpr UINT kIdAtStart = 1048;
  static constexpr UINT kIdAtEnd = 1049;
  static constexpr UINT kIdAddedText = 1050;
  static constexpr UINT kIdCopySource = 1051;
  static constexpr UINT kIdDeleteSource = 1075;
  static constexpr UINT kIdSaveDirectory = 1004;
  static constexpr UINT kIdBrowse = 2030;
  static constexpr UINT kIdHtmlFileTitle = 1040;

  CMakeCatalogPageFile();

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnKillActive() override;

 private:
  void OnBrowse();
};
