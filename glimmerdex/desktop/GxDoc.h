// The application's document. It holds nothing: the file list lives in the
// list view, one entry per row (which also saves it to a file of its own
// and opens it again).
#pragma once

#include "platform/ui/Frame.h"

class CGxDoc : public CDocument {
 public:
  CGxDoc() = default;
  ~CGxDoc() override;

  // The base behaviour only: a new document leaves the list as it is.
  BOOL OnNewDocument() override;
};
