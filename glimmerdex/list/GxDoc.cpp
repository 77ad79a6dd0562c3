/*
 * Leaves the set-up of a new document entirely to CDocument.
 */
#include "glimmerdex/list/GxDoc.h"

CGxDoc::~CGxDoc() = default;

BOOL CGxDoc::OnNewDocument() { return CDocument::OnNewDocument(); }
