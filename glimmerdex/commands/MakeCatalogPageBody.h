// The wizard's body page: the page colours, the background image and the
// pager (texts, images or page numbers) with its alignment and place.
#pragma once

#include "glimmerdex/commands/MakeCatalogPage.h"
#include "platform/base/CString.h"

// The settings record belongs to the caller and reaches the page through the base class. The
// overrides below are the steps the base class calls on it: fill the lists, exchange the fields,
// read the lists back, and enable what the chosen pager kind needs.
class CMakeCatalogPageBody : public CMakeCatalogPage {
 public:
  static constexpr UINT IDD = 146;
  static constexpr UINT kIdTextColour = 1053;
  static constexpr UINT kIdLinkColour = 1054;
  static constexpr UINT kIdVisitedColour = 1055;
  static constexpr UINT kIdActiveColour = 1056;
  static constexpr UINT kIdBackgroundColour = 1057;
  static constexpr UINT kIdBackgroundImage = 1058;
  static constexpr UINT kIdBackgroundBrowse = 1059;
  static constexpr UINT kIdPagerText = 1077;   // first of the pager radios
  static constexpr UINT kIdPagerImage = 1079;  // second
  static constexpr UINT kIdPagerNumber = 1078; // third, although its id lies between
  static constexpr UINT kIdPagerAlign = 1069;
  // An id has to be unique only within its own page, because each page is a separate dialog: 1075
  // is also the delete box on the file page, and 1076 the HEAD text on the title page.
  static constexpr UINT kIdImageBorder = 1075;
  static constexpr UINT kIdPagerBelow = 1087;
  static constexpr UINT kIdLinkedHeading = 1076;
  static constexpr UINT kIdUnlinkedHeading = 1086;
  // Linked boxes apply where the pager entry leads to a page, unlinked ones where it has no
  // target, as with "previous" on the first page.
  static constexpr UINT kIdFirstLinked = 1080;
  static constexpr UINT kIdNextLinked = 1081;
  static constexpr UINT kIdPrevLinked = 1082;
  static constexpr UINT kIdFirstLinkedBrowse = 1083;
  static constexpr UINT kIdNextLinkedBrowse = 1084;
  static constexpr UINT kIdPrevLinkedBrowse = 1085;
  // The row labels have ids of their own so that UpdateEnabling can grey them together with their
  // edits.
  static constexpr UINT kIdFirstLabel = 1088;
  static constexpr UINT kIdNextLabel = 1089;
  static constexpr UINT kIdPrevLabel = 1090;
  static constexpr UINT kIdFirstUnlinked = 1092;
  static constexpr UINT kIdFirstUnlinkedBrowse = 1094;
  static constexpr UINT kIdNextUnlinked = 1096;
  static constexpr UINT kIdNextUnlinkedBrowse = 1098;
  static constexpr UINT kIdPrevUnlinked = 1100;
  static constexpr UINT kIdPrevUnlinkedBrowse = 1102;

  CMakeCatalogPageBody();

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void FillChoiceLists() override;
  void WriteChoiceLists() override;
  // Also the click handler of the pager radios, so it has to work at any time after the controls
  // exist.
  void UpdateEnabling() override;

 private:
  // The record's member that a browse button fills.
  CString* MemberOfBrowseButton(UINT id) const;
  // The id must be one that MemberOfBrowseButton knows.
  void Browse(UINT id);
  void OnBrowseBackground() { Browse(kIdBackgroundBrowse); }
  void OnBrowseFirstLinked() { Browse(kIdFirstLinkedBrowse); }
  void OnBrowseNextLinked() { Browse(kIdNextLinkedBrowse); }
  void OnBrowsePrevLinked() { Browse(kIdPrevLinkedBrowse); }
  void OnBrowseFirstUnlinked() { Browse(kIdFirstUnlinkedBrowse); }
  void OnBrowseNextUnlinked() { Browse(kIdNextUnlinkedBrowse); }
  void OnBrowsePrevUnlinked() { Browse(kIdPrevUnlinkedBrowse); }
};
