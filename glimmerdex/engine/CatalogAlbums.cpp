#include "glimmerdex/engine/CatalogAlbums.h"

#include <map>

#include "glimmerdex/engine/ImageFile.h"
#include "glimmerdex/engine/ImageFileSource.h"
#include "glimmerdex/engine/RunNames.h"
#include "glimmerdex/engine/Utf8TextFile.h"
#include "platform/base/Mbcs.h"
#include "platform/base/Path.h"

const char kAlbumFileName[] = "album.txt";

namespace {
// The names of a folder path's folders, split at its separators (never the
// trail byte of a double-byte character), empty names left out.
std::vector<CString> FolderNames(const CString& folder) {
  std::vector<CString> names;
  const int n = folder.GetLength();
  int start = 0;
  for (int i = 0; i <= n;) {
    const int length = i < n ? MbcsCharLength(folder.GetString(), i, n) : 1;
    if (i == n || (length == 1 && folder[i] == kPathSeparator)) {
      if (i > start) names.push_back(folder.Mid(start, i - start));
      start = i + 1;
    }
    i += length;
  }
  return names;
}

// The names of a row's folder, an absolute one's first name the separator
// itself, so that no relative folder shares the top of the file system.
std::vector<CString> RowFolderNames(const CString& directory) {
  std::vector<CString> names = FolderNames(directory);
  if (!directory.IsEmpty() && directory[0] == kPathSeparator) names.insert(names.begin(), CString(kPathSeparator));
  return names;
}

// The folder of the first count names, with its separator.
CString FolderOfNames(const std::vector<CString>& names, size_t count) {
  CString folder;
  for (size_t i = 0; i < count; ++i) folder += names[i] == kPathSeparatorString ? names[i] : names[i] + kPathSeparator;
  return folder;
}

// How many leading names every row's folder shares: the folder that holds
// them all.
size_t SharedNames(const std::vector<std::vector<CString>>& folders) {
  if (folders.empty()) return 0;
  size_t shared = folders[0].size();
  for (const std::vector<CString>& names : folders) {
    size_t same = 0;
    while (same < shared && same < names.size() && names[same] == folders[0][same]) ++same;
    shared = same;
  }
  return shared;
}

// The value of a "name=value" line, or false when the line is not of name.
bool SettingValue(const std::string& line, const char* name, std::string& value) {
  const std::string head = std::string(name) + "=";
  if (line.compare(0, head.size(), head) != 0) return false;
  value = line.substr(head.size());
  return true;
}

bool HasThumbnail(const CImageFileSource& rows, int row) { return rows.GetEntry(row)->thumbnail != nullptr; }

// The album's cover as its file names it, else its first picture with a
// thumbnail; -1 when it has none of its own.
int OwnCover(const CatalogAlbum& album, const CImageFileSource& rows) {
  if (!album.file.cover.IsEmpty()) {
    for (const int row : album.rows) {
      if (rows.GetEntry(row)->fileName == album.file.cover && HasThumbnail(rows, row)) return row;
    }
  }
  for (const int row : album.rows) {
    if (HasThumbnail(rows, row)) return row;
  }
  return -1;
}
}  // namespace

AlbumFile ParseAlbumFile(const std::string& utf8) {
  AlbumFile file;
  for (const std::string& line : Utf8Lines(utf8)) {
    std::string value;
    if (SettingValue(line, "title", value)) {
      file.title = Utf8LineText(value);
    } else if (SettingValue(line, "description", value)) {
      const CString text = Utf8LineText(value);
      if (!text.IsEmpty()) file.description += (file.description.IsEmpty() ? "" : "\n") + text;
    } else if (SettingValue(line, "cover", value)) {
      // A name of the folder itself: nothing with a separator in it.
      const CString name = Utf8LineText(value);
      file.cover = name.Find(kPathSeparator) >= 0 ? CString() : name;
    }
  }
  return file;
}

AlbumFile ReadAlbumFile(const CString& folder) {
  std::string text;
  bool whole = false;
  if (!ReadUtf8TextHead(folder + kAlbumFileName, kAlbumFileLimit, text, &whole) || !whole) return AlbumFile();
  return ParseAlbumFile(text);
}

CatalogAlbumTree AlbumsOfRows(const CImageFileSource& rows, bool readFiles) {
  CatalogAlbumTree tree;
  const int count = rows.GetEntryCount();
  std::vector<std::vector<CString>> folders;
  for (int row = 0; row < count; ++row) folders.push_back(RowFolderNames(rows.GetEntry(row)->directory));
  const size_t shared = SharedNames(folders);
  tree.albums.push_back(CatalogAlbum{});
  if (!folders.empty()) {
    tree.albums[0].folder = FolderOfNames(folders[0], shared);
    if (shared > 0 && folders[0][shared - 1] != kPathSeparatorString) tree.albums[0].name = folders[0][shared - 1];
  }
  std::map<std::string, int> byPath;  // the albums below the top one, by path
  for (int row = 0; row < count; ++row) {
    const std::vector<CString>& names = folders[static_cast<size_t>(row)];
    int album = 0;
    CString path;
    for (size_t depth = shared; depth < names.size(); ++depth) {
      path += (path.IsEmpty() || path == kPathSeparatorString ? "" : "/") + names[depth];
      const auto known = byPath.find(path.Str());
      if (known != byPath.end()) {
        album = known->second;
        continue;
      }
      CatalogAlbum added;
      added.folder = FolderOfNames(names, depth + 1);
      added.name = names[depth];
      added.path = path;
      added.parent = album;
      const int index = static_cast<int>(tree.albums.size());
      tree.albums[static_cast<size_t>(album)].albums.push_back(index);
      tree.albums.push_back(std::move(added));
      byPath.emplace(path.Str(), index);
      album = index;
    }
    tree.albums[static_cast<size_t>(album)].rows.push_back(row);
    tree.albumOfRow.push_back(album);
  }
  if (readFiles) {
    for (CatalogAlbum& album : tree.albums) album.file = ReadAlbumFile(album.folder);
  }
  // Each sub-album comes after its parent: counted and covered from the last.
  for (size_t i = tree.albums.size(); i-- > 0;) {
    CatalogAlbum& album = tree.albums[i];
    album.pictures += static_cast<long long>(album.rows.size());
    album.coverRow = OwnCover(album, rows);
    for (const int sub : album.albums) {
      if (album.coverRow < 0) album.coverRow = tree.albums[static_cast<size_t>(sub)].coverRow;
    }
    if (album.parent >= 0) tree.albums[static_cast<size_t>(album.parent)].pictures += album.pictures;
  }
  return tree;
}

CString NumberedPageName(const CString& base, int page, int pages) {
  int digits = 1;
  for (int rest = pages; rest >= 10; rest /= 10) ++digits;
  CString number;
  number.Format("%*d", digits, page);
  return base + number + ".html";
}

namespace {
bool IsFree(const CString& name, const std::set<std::string>& used, const std::function<bool(const CString&)>& taken) {
  return used.count(name.Str()) == 0 && !(taken && taken(name));
}

// The names of an album's pages for a base; the top album's as they are,
// as the plain catalog's pages are.
CString PageNameOf(const CString& base, int page, int pages, bool top) {
  const CString name = NumberedPageName(base, page, pages);
  return top ? name : FittedFileName(name);
}

std::vector<CString> PageNames(const CString& base, int pages, bool top) {
  std::vector<CString> names;
  for (int page = 1; page <= pages; ++page) names.push_back(PageNameOf(base, page, pages, top));
  return names;
}
}  // namespace

void NameAlbumPages(CatalogAlbumTree& tree, const CString& pageName, std::uint64_t perPage,
                    std::set<std::string>& used, const std::function<bool(const CString&)>& taken) {
  for (size_t i = 0; i < tree.albums.size(); ++i) {
    CatalogAlbum& album = tree.albums[i];
    const std::uint64_t own = album.rows.size();
    album.pages = own == 0 ? 1 : static_cast<int>((own + perPage - 1) / perPage);
    CString base = pageName;
    if (i > 0) {
      CString joined = album.path;
      joined.Replace("/", "-");
      base = pageName + "-" + joined;
    }
    // The top album's pages are the catalog's own, named as ever; another
    // album's number comes after a '-' of its own, so that it is never read
    // as part of a folder's name: index-2019-1.html.
    for (int number = 1; i > 0; ++number) {
      CString tried = base;
      if (number > 1) tried.AppendFormat("-%d", number);
      tried += "-";
      bool free = true;
      for (const CString& name : PageNames(tried, album.pages, false)) free = free && IsFree(name, used, taken);
      if (free) {
        base = tried;
        break;
      }
    }
    album.pageBase = base;
    for (const CString& name : PageNames(base, album.pages, i == 0)) used.insert(name.Str());
  }
}

CString AlbumPageName(const CatalogAlbumTree& tree, int album, int page) {
  const CatalogAlbum& a = tree.albums[static_cast<size_t>(album)];
  return PageNameOf(a.pageBase, page, a.pages, album == 0);
}

CString FreeFileName(const CString& wanted, std::set<std::string>& used,
                     const std::function<bool(const CString&)>& taken) {
  CString name = FittedFileName(wanted);
  for (int number = 2; !IsFree(name, used, taken); ++number) name = FittedFileName(NumberedFileName(wanted, number));
  used.insert(name.Str());
  return name;
}
