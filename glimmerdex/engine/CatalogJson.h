// The modern catalog's data for other programs and the pages' own search:
// catalog.json beside the pages, UTF-8 JSON.
//
//   {
//     "version": 1,
//     "title": "Trips",
//     "albums": [
//       {"path": "", "title": "Trips", "description": "", "page": "index1.html",
//        "parent": null, "cover": "a@.jpeg", "pictures": 3},
//       {"path": "2024/hills", "title": "Hills", ..., "parent": "2024", ...}
//     ],
//     "pictures": [
//       {"name": "a.jpg", "album": "2024/hills", "page": "index-2024-hills1.html",
//        "thumbnail": "a@.jpeg", "viewer": "view/a@.jpeg.html", "view": "../photos/a.jpg",
//        "width": 4000, "height": 3000, "date": "2024-05-01T10:20:30",
//        "caption": "On the ridge", "keywords": ["hills", "walk"]}
//     ]
//   }
//
// Every path is a link from the folder of the file (the save folder), as
// the pages write their links (percent-encoded where they must be). The
// albums are listed only when the catalog makes them (an album's path is
// empty for the top one, and every picture's album is empty without
// albums). A picture without a thumbnail has none, nor a viewer: those are
// null, as is a date the photo does not give. A later version adds fields;
// a reader passes over those it does not know.
#pragma once

#include <string>
#include <vector>

#include "platform/base/CString.h"

struct CatalogJsonAlbum {
  CString path;
  CString title;
  CString description;
  CString page;
  CString parent;  // the parent's path; no parent for the top album
  bool top = false;
  CString cover;   // the cover's thumbnail; empty for none
  long long pictures = 0;
};

struct CatalogJsonPicture {
  CString name;
  CString album;
  CString page;
  CString thumbnail;  // empty: none
  CString viewer;     // empty: none
  CString view;
  long long width = 0;
  long long height = 0;
  CString date;  // "YYYY-MM-DD HH:MM:SS", or empty
  CString caption;
  std::vector<CString> keywords;
};

// The version the file's "version" field gives.
constexpr int kCatalogJsonVersion = 1;

// The file's text. The texts are the program's (Shift-JIS with marks),
// written as their UTF-8.
std::string CatalogJsonText(const CString& title, const std::vector<CatalogJsonAlbum>& albums,
                            const std::vector<CatalogJsonPicture>& pictures);
