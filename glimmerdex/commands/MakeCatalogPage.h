// What the five pages of the catalog wizard share: a pointer to the
// settings record (a page without one exchanges no data), taking the
// controls' values over into the record, and showing the record again.
#pragma once

#include "platform/ui/PropertySheet.h"

struct CatalogSettings;

class CMakeCatalogPage : public CPropertyPage {
 public:
  explicit CMakeCatalogPage(UINT templateId) : CPropertyPage(templateId) {}

  void SetSettings(CatalogSettings* settings) { m_settings = settings; }
  CatalogSettings* GetSettings() const { return m_settings; }

  // The data exchange from the controls into the record in the page's
  // order, then the selections of its choice lists. False when a check
  // failed: its message was shown, the member holds the rejected number
  // and the controls after it were not taken over.
  virtual BOOL TakeOver();
  // Every control (choice lists included) shows its member; then the
  // page's enabling rule runs.
  virtual void ShowRecord();

 protected:
  BOOL OnInitDialog() override;
  BOOL OnKillActive() override { return TakeOver(); }
  BOOL OnApply() override { return TakeOver(); }

  // Fills the choice lists; called once when the window is made.
  virtual void FillChoiceLists() {}
  // Writes the choice lists' selected indices into their members.
  virtual void WriteChoiceLists() {}
  virtual void UpdateEnabling() {}

  // Enables or disables each control of ids that the page has.
  void EnableControls(std::initializer_list<UINT> ids, BOOL enable);
  // Adds the texts to the drop-down or list id.
  void FillList(UINT id, std::initializer_list<const char*> texts);
  // The selected index of a drop-down or list, -1 for none.
  int Selection(UINT id) const;

  CatalogSettings* m_settings = nullptr;  // not owned
};
