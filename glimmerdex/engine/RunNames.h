// The names of the files one run writes: thumbnails, batch results and the
// catalog's copies of the sources. Every file a run writes gets a name no
// other row of the run writes, and no row writes over another row's source.
// The names are settled from the list alone before anything is written, so
// they are the same however many rows are made at once:
//
//   - each row first asks for the name the rules give it (its copy first,
//     then its result); the first row to ask keeps it;
//   - a row that lost a name gets the first free "-2", "-3", ... put before
//     the added text or the extension: a.jpeg, a-2.jpeg; same@.jpeg,
//     same-2@.jpeg; th_a.jpeg, th_a-2.jpeg; for copies g.png, g-2.png.
//
// A name that holds a file of the user's (the rules' isUsersFile) is taken
// as well. Names are compared within their folder (folders by identity where they
// exist, so two spellings of one folder are one) and, where a name already
// names a file, by that file's identity too, so that a hard link or a
// symbolic link to a listed source is that source.
//
// The modern design's further sizes of each picture are named by the same
// rule in folders of their own below the results' folder: the thumbnail at
// twice its size in 2x/ (the result's name), the web-sized view in view/
// and the view at twice its size in view/2x/ (the result's name with
// ".jpeg"), so that each is unique within the run as the results are.
//
//   const std::vector<RunRowNames> names = NameRunFiles(list, maker.NamingRules());
//   ... write names[row].result, copy to names[row].copy ...
#pragma once

#include <functional>
#include <vector>

#include "platform/base/CString.h"

class CImageFile;
class CImageFileSource;

struct RunNamingRules {
  CString folder;              // where the results go, unless besideSource
  bool besideSource = false;   // each result in its source's folder
  CString addedText;           // part of every result's name
  bool addedTextFirst = true;  // before the title, else after it (the mark)
  CString extension;           // of every result, with its dot
  // Each source is also copied, under its own name, into its result's
  // folder.
  bool copySources = false;
  // A row's result may take the name of its own source and replace it (a
  // batch run beside its sources). Where the source is what the pages link
  // (a catalog), its result never takes the source's name or the copy's.
  bool resultMayReplaceSource = true;
  // Given: true for a file at a path that no row may write over (a file
  // of the user's in a catalog's save folder), asked with the source of
  // the row that wants the name; that row gets the next free number.
  // Asked only of names no listed source holds.
  std::function<bool(const CString& path, const CString& source)> isUsersFile;
  // Names the further sizes too (RunRowNames::doubleThumbnail, view,
  // doubleView).
  bool furtherSizes = false;
  // Threads that ask the file system about the names the rules give (and
  // isUsersFile, which is then called from them at once) before the names
  // are settled; the names are the same at every count.
  int jobs = 1;
};

// The folders of the further sizes below the results' folder, and the
// extension of the views.
extern const char kDoubleSizeFolder[];  // "2x"
extern const char kViewFolder[];        // "view"
extern const char kViewExtension[];     // ".jpeg"

struct RunRowNames {
  CString result;  // the row's thumbnail or converted picture
  // Where the row's source is copied to; empty when the rules copy nothing.
  // It may be the source itself, when the source already lies there.
  CString copy;
  // With furtherSizes: where the row's thumbnail at twice its size, its
  // view and its view at twice that size go (each written only where the
  // picture has the pixels); empty otherwise.
  CString doubleThumbnail;
  CString view;
  CString doubleView;
};

// The result's path by the rules, before clashes are settled: folder +
// added text and title + extension.
CString RulePath(const CImageFile& row, const RunNamingRules& rules);

// fileName with "-number" before its extension (a.png, a-2.png); number 1
// leaves it as it is.
CString NumberedFileName(const CString& fileName, int number);

// A folder holds names of up to 255 bytes in their native (UTF-8) form.
constexpr int kMaxNativeNameBytes = 255;
// A name made from another (a thumbnail's, a copy's, a viewer page's) as
// it can be created: unchanged when its UTF-8 form fits in 255 bytes; else
// the part before its extension is cut at a character boundary and given
// "~" and eight hex digits of a digest of the whole name, then the
// extension, so that the same name always gives the same one and names
// that differ still differ (but for a chance of one in four billion):
// <250 bytes of kanji>.jpeg.html becomes <kanji>~1c2d3e4f.html.
CString FittedFileName(const CString& name);

// The names of every row of rows, in row order.
std::vector<RunRowNames> NameRunFiles(const CImageFileSource& rows, const RunNamingRules& rules);
