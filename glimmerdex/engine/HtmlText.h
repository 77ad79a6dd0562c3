// How names and texts are written into the catalog's pages: as HTML text,
// as the path of a relative link, inside a stylesheet's url(), and as the
// UTF-8 of the pages that declare it.
#pragma once

#include <string>

#include "platform/base/CString.h"

// A file name as HTML text: & < > " as character references. A character
// Shift-JIS cannot hold stays marked (NativeName.h) until the page is
// written: ShiftJisPageText or Utf8Text.
CString HtmlName(const CString& name);
// Every link of the pages is made here, from names and paths, so that each
// one reaches its file and none can be read as anything else: in each name
// % # ? \ and control characters are percent-encoded, and so is the UTF-8
// of each character Shift-JIS cannot hold (a stray byte of the name as
// itself), as browsers ask for such a name; a link whose first
// segment holds ':' (which a browser would take for a scheme: javascript:,
// data:) begins with "./", and spaces at either end of a link are
// percent-encoded (a browser drops them). The results are URL paths, still
// to be written as HTML text.
//
// The link to the file name in the page's own folder.
CString UrlPath(const CString& name);
// The same in an attribute: UrlPath, then HtmlName.
CString LinkName(const CString& name);
// The link from a page in folder to file: "../" for each folder to go up,
// then the names down to the file. Both paths are absolute, or both
// relative to one folder; "." and ".." folders and repeated separators are
// resolved by their spelling, as a browser resolves the link. A file in
// folder itself is linked as UrlPath links its name.
CString RelativeUrlPath(const CString& folder, const CString& file);
// The same in an attribute: RelativeUrlPath, then HtmlName.
CString RelativeLink(const CString& folder, const CString& file);
// A URL path (RelativeUrlPath, UrlPath) as one candidate of a srcset
// attribute, whose candidates are separated by white space and commas:
// spaces and commas percent-encoded as well, then HtmlName.
CString SrcsetUrl(const CString& urlPath);
// A link path for url("...") in a stylesheet, where character references
// mean nothing: quotes, parentheses, the backslash and white space are
// percent-encoded as well.
CString CssUrl(const CString& urlPath);
// A page's text as the Shift-JIS pages write it: each marked character
// as a character reference ("&#xD55C;"; a stray byte of a name as
// U+FFFD), everything else as it is.
CString ShiftJisPageText(const CString& html);
// The UTF-8 form of a Shift-JIS text, marked characters as themselves. A byte sequence that is not
// Shift-JIS becomes U+FFFD, so a damaged text still gives a valid page.
std::string Utf8Text(const CString& text);
