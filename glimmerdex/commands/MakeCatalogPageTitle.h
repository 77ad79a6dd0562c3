// The wizard's title page: the page title, its alignment and the text put
// into HEAD.
#pragma once

#include "glimmerdex/commands/MakeCatalogPage.h"

class CMakeCatalogPageTitle : public CMakeCatalogPage {
 public:
  static constexpr UINT IDD = 152;
  static constexpr UINT kIdTitle = 1029;
  static constexpr UINT kIdTitleAlign = 1068;
  static constexpr UINT kIdHeadText = 1076;

  CMakeCatalogPageTitle();

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void FillChoiceLists() override;
  void WriteChoiceLists() override;
};
