// The application's document. It holds nothing: the file list lives in the
// list view, one entry per row, and is never saved or loaded as a file.
#pragma once

#include "platform/ui/Frame.h"

class CGxDoc : public CDocument {
 public:
  CGxDoc() = default;
  ~CGxDoc() override;

  // The base behaviour only: a new document leaves the list as it is.
  BOOL OnNewDocument() override;
};
