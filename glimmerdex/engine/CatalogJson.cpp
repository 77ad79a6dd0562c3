/*
 * Builds the JSON text of a catalog: one object with a version, a title, a list of albums and a
 * list of pictures. Each album and picture becomes an object on a line of its own, put together
 * from ready-made "name": value pieces. Values reach those pieces already in JSON form, so a text
 * must pass through the quoting helper first.
 */
#include "glimmerdex/engine/CatalogJson.h"

#include "glimmerdex/engine/HtmlText.h"
#include "glimmerdex/engine/JsonText.h"

namespace {
std::string Text(const CString& text) { return JsonQuoted(Utf8Text(text)); }

// A text, or null where it is empty.
std::string TextOrNull(const CString& text) { return text.IsEmpty() ? std::string("null") : Text(text); }

// The name is written without escaping, so it must be a plain literal; the value must be valid
// JSON already.
std::string Field(const char* name, const std::string& value) { return std::string("\"") + name + "\": " + value; }

std::string Joined(const std::vector<std::string>& items, const char* between) {
  std::string joined;
  for (size_t i = 0; i < items.size(); ++i) joined += (i ? between : "") + items[i];
  return joined;
}

// The top flag alone makes the parent null; an empty parent text of another album is still written
// as a text.
std::string AlbumObject(const CatalogJsonAlbum& a) {
  return "{" + Joined({Field("path", Text(a.path)), Field("title", Text(a.title)),
                       Field("description", Text(a.description)), Field("page", Text(a.page)),
                       Field("parent", a.top ? std::string("null") : Text(a.parent)),
                       Field("cover", TextOrNull(a.cover)), Field("pictures", std::to_string(a.pictures))},
                      ", ") +
         "}";
}

std::string PictureObject(const CatalogJsonPicture& p) {
  // "YYYY-MM-DD HH:MM:SS" as the ISO 8601 form readers parse.
  CString date = p.date;
  // Position 10 is the space between day and time: "2019-07-14 09:30:00" becomes
  // "2019-07-14T09:30:00". A bare "2019-07-14" has nothing there and stays.
  if (date.GetLength() > 10) date.SetAt(10, 'T');
  std::vector<std::string> keywords;
  for (const CString& keyword : p.keywords) keywords.push_back(Text(keyword));
  return "{" + Joined({Field("name", Text(p.name)), Field("album", Text(p.album)), Field("page", Text(p.page)),
                       Field("thumbnail", TextOrNull(p.thumbnail)), Field("viewer", TextOrNull(p.viewer)),
                       Field("view", Text(p.view)), Field("width", std::to_string(p.width)),
                       Field("height", std::to_string(p.height)), Field("date", TextOrNull(date)),
                       Field("caption", Text(p.caption)), Field("keywords", "[" + Joined(keywords, ", ") + "]")},
                      ", ") +
         "}";
}

// The indents fit a list that is a member of the outermost object, whose members stand two spaces
// in.
std::string List(const std::vector<std::string>& objects) {
  if (objects.empty()) return "[]";
  return "[\n    " + Joined(objects, ",\n    ") + "\n  ]";
}
}  // namespace

std::string CatalogJsonText(const CString& title, const std::vector<CatalogJsonAlbum>& albums,
                            const std::vector<CatalogJsonPicture>& pictures) {
  std::vector<std::string> albumObjects;
  for (const CatalogJsonAlbum& album : albums) albumObjects.push_back(AlbumObject(album));
  std::vector<std::string> pictureObjects;
  for (const CatalogJsonPicture& picture : pictures) pictureObjects.push_back(PictureObject(picture));
  return "{\n  " +
         Joined({Field("version", std::to_string(kCatalogJsonVersion)), Field("title", Text(title)),
                 Field("albums", List(albumObjects)), Field("pictures", List(pictureObjects))},
                ",\n  ") +
         "\n}\n";
}
