/*
 * Passes a new document straight on to the base class.
 */
#include "glimmerdex/desktop/GxDoc.h"

CGxDoc::~CGxDoc() = default;

BOOL CGxDoc::OnNewDocument() { return CDocument::OnNewDocument(); }
