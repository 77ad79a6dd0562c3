// How names and texts are written into the catalog's pages: as HTML text,
// as the path of a relative link, inside a stylesheet's url(), and as the
// UTF-8 of the pages that declare it.
#pragma once

#include <string>

#include "platform/base/CString.h"

// A file name as HTML text: & < > " as character references.
CString HtmlName(const CString& name);
// A file name as the path of a relative link: % # ? percent-encoded (they
// would end or change the path); still to be written as HTML text.
CString UrlPath(const CString& name);
// A file name as a relative link in an attribute: UrlPath, then HtmlName.
CString LinkName(const CString& name);
// The link from a page in folder to file, as a URL path (still to be
// written as HTML text): "../" for each folder to go up, then the names
// down to the file, each one as UrlPath writes a name. Both paths are
// absolute; "." and ".." folders and repeated separators are resolved by
// their spelling, as a browser resolves the link. A file in folder itself
// is linked by its bare name.
CString RelativeUrlPath(const CString& folder, const CString& file);
// A link path for url("...") in a stylesheet, where character references
// mean nothing: quotes, parentheses, the backslash and white space are
// percent-encoded as well.
CString CssUrl(const CString& urlPath);
// The UTF-8 form of a Shift-JIS text. A byte sequence that is not
// Shift-JIS becomes U+FFFD, so a damaged text still gives a valid page.
std::string Utf8Text(const CString& text);
