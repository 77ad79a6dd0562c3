// The albums of a modern catalog: the folders of its pictures, as a tree
// under the deepest folder that holds them all (the top album). An album
// holds the pictures that lie in its folder and, as sub-albums, the
// folders below it that hold pictures (with the folders between). Albums
// come in the order their first pictures come in the catalog, each after
// its parent.
//
// A folder may give its album a title, a description and a cover in a
// small UTF-8 text file, album.txt:
//
//   title=Summer in the hills
//   description=Three days on foot.
//   cover=IMG_0042.jpg
//
// One setting a line, the name, '=', the value; further description lines
// add lines to the description; any other line is passed over. The cover
// is the name of a picture of that very folder; without one (or with a
// name the album does not hold) the cover is the album's first picture,
// and for an album of sub-albums alone its first sub-album's cover.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <set>
#include <vector>

#include "platform/base/CString.h"

class CImageFileSource;

// What a folder's album file says; empty texts where it says nothing.
struct AlbumFile {
  CString title;
  CString description;  // its lines joined by '\n'
  CString cover;        // a file name of the folder
};

// The album file's name in a folder, and the largest one read (64 KiB):
// a larger file is no album file and says nothing.
extern const char kAlbumFileName[];
constexpr std::size_t kAlbumFileLimit = 64 * 1024;

AlbumFile ParseAlbumFile(const std::string& utf8);
// The album file of folder (with its separator); an empty record when
// there is none, it is no regular file, or it is larger than the limit.
AlbumFile ReadAlbumFile(const CString& folder);

struct CatalogAlbum {
  CString folder;  // as the rows spell it, with its separator
  CString name;    // the folder's own name; empty for the file system's top
  CString path;    // from the top album, '/' between folders; empty for it
  AlbumFile file;
  int parent = -1;
  std::vector<int> albums;     // its sub-albums, in order
  std::vector<int> rows;       // its own pictures, in catalog order
  int coverRow = -1;           // the row whose thumbnail is its cover; -1: none
  long long pictures = 0;      // its own and its sub-albums' pictures
  // Its pages: the base of their names and how many there are.
  CString pageBase;
  int pages = 1;
};

struct CatalogAlbumTree {
  std::vector<CatalogAlbum> albums;  // [0] is the top album
  std::vector<int> albumOfRow;       // each row's album
};

// The albums of rows, with their album files read (readFiles).
CatalogAlbumTree AlbumsOfRows(const CImageFileSource& rows, bool readFiles = true);

// The name of page p of an album's pages (or of any numbered series of
// pages of that base): the base, p right-aligned with spaces to the
// digits of the count, ".html".
CString NumberedPageName(const CString& base, int page, int pages);

// The name of an album's page p, once NameAlbumPages gave it its base.
CString AlbumPageName(const CatalogAlbumTree& tree, int album, int page);

// Gives every album its pages, perPage pictures each (at least one page),
// and a base for their names: the top album's is pageName, as the plain
// catalog's pages are named; each other album's is pageName, '-', its
// path with '-' between the folders and a '-' (index-2019-summer-1.html),
// shortened as FittedFileName says where
// a name would be too long. A base whose names another file of the run has
// (used, which takes each name given here) or that taken(name) refuses
// gets the next free "-2", "-3", ... The top album's names are given as
// they are.
void NameAlbumPages(CatalogAlbumTree& tree, const CString& pageName, std::uint64_t perPage,
                    std::set<std::string>& used, const std::function<bool(const CString&)>& taken);
// The first free name of wanted, "-2", "-3", ... put before its extension,
// by used and taken as above; the name is added to used.
CString FreeFileName(const CString& wanted, std::set<std::string>& used,
                     const std::function<bool(const CString&)>& taken);
