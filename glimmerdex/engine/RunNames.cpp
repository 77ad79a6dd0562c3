#include "glimmerdex/engine/RunNames.h"

#include <zlib.h>

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <string>
#include <string_view>
#include <utility>

#include "glimmerdex/engine/ImageFile.h"
#include "glimmerdex/engine/ImageFileSource.h"
#include "glimmerdex/engine/WriteEach.h"
#include "platform/base/Mbcs.h"
#include "platform/base/Path.h"
#include "platform/files/FileSystem.h"
#include "platform/files/NativeName.h"
#include "utilora/PxFileNameSplit.h"

const char kDoubleSizeFolder[] = "2x";
const char kViewFolder[] = "view";
const char kViewExtension[] = ".jpeg";

namespace {
// The separator is searched for character by character, so a folder whose
// name ends in a double-byte character is never taken for one that ends
// in a separator.
CString WithSeparator(const CString& folder) {
  if (folder.IsEmpty() || folder.ReverseFind(kPathSeparator) == folder.GetLength() - 1) return folder;
  return folder + kPathSeparator;
}

CString Numbered(int number) {
  if (number < 2) return CString();
  CString text;
  text.Format("-%d", number);
  return text;
}

CString ResultName(const CImageFile& row, const RunNamingRules& rules, int number,
                   const CString& extension) {
  const CString title = row.fileTitle + Numbered(number);
  if (rules.addedTextFirst) return FittedFileName(rules.addedText + title + extension);
  return FittedFileName(title + rules.addedText + extension);
}

// A text's native form, as the file system holds it; a text that is no
// path is counted as shown.
std::string NativeForm(const CString& text) {
  std::string native;
  return ToNativeName(text, native) ? native : DisplayTextToUtf8Or(text, "\xEF\xBF\xBD");
}

// The bytes of a text's native form, as the file system counts them.
int NativeBytes(const CString& text) { return static_cast<int>(NativeForm(text).size()); }

// The length in bytes of the character at text[i]: a Shift-JIS character,
// or a whole mark (NativeName.h).
int CharacterLength(const CString& text, int i) {
  NativeMark mark;
  if (ReadNativeMark(text, i, mark)) return mark.length;
  return MbcsCharLength(text.GetString(), i, text.GetLength());
}


// Who holds a name: a row's source, or a file the row writes.
enum class Role { kSource, kResult, kCopy, kDoubleThumbnail, kView, kDoubleView };

struct Owner {
  int row = 0;
  Role role = Role::kSource;
};

class CNameClaims {
 public:
  explicit CNameClaims(const RunNamingRules& rules) : m_rules(rules) {}

  // asked: the name's place among those asked ahead, or kNotAsked.
  bool IsFree(const CString& folder, const CString& name, int row, Role role, const CString& source,
              int asked = kNotAsked) {
    bool owned = false;
    for (const std::string& key : KeysOf(folder, name, asked)) {
      const auto it = m_owners.find(key);
      if (it == m_owners.end()) continue;
      owned = true;
      const Owner& owner = it->second;
      const bool ownSource = owner.row == row && owner.role == Role::kSource;
      // A copy that lands on its own source is no copy at all; a result
      // replaces its own source only where the rules allow it.
      if (!ownSource) return false;
      if (role == Role::kResult && !m_rules.resultMayReplaceSource) return false;
    }
    return owned || !IsUsersFile(folder, name, source, asked);
  }

  static constexpr int kNotAsked = -1;

  // A name a row may want, asked ahead of its turn.
  struct Asked {
    CString folder;
    CString name;
    CString source;  // of the row that wants it; empty for a source's own name
  };
  // Asks the file system about every name of asked on up to jobs threads,
  // so that the claims then find the answers, by each name's place in
  // asked: its identity and, for a wanted name, whether a file of the
  // user's holds it. Kept by place rather than by path, the answers for
  // every row of a large run cost no hashing and little freeing.
  void AskAhead(const std::vector<Asked>& asked, int jobs) {
    const int count = static_cast<int>(asked.size());
    std::vector<std::vector<std::string>>& keys = m_askedKeys;
    keys.assign(asked.size(), {});
    for (const Asked& a : asked) FolderKey(a.folder);  // few folders, asked here
    WriteEach(count, jobs, [&](int i) {
      const Asked& a = asked[static_cast<size_t>(i)];
      keys[static_cast<size_t>(i)] = NewKeysOf(KnownFolderKey(a.folder), a.folder, a.name);
    });
    // isUsersFile is never asked of a name a listed source holds. The set
    // views the keys in place: with a source per row, copying each key
    // into it was a large serial share of the naming.
    std::unordered_set<std::string_view> sourceKeys;
    sourceKeys.reserve(2 * asked.size());
    for (size_t i = 0; i < asked.size(); ++i) {
      if (asked[i].source.IsEmpty()) sourceKeys.insert(keys[i].begin(), keys[i].end());
    }
    std::vector<char>& users = m_askedUsers;
    users.assign(asked.size(), kUnknown);
    if (m_rules.isUsersFile) {
      WriteEach(count, jobs, [&](int i) {
        const Asked& a = asked[static_cast<size_t>(i)];
        const std::vector<std::string>& own = keys[static_cast<size_t>(i)];
        if (a.source.IsEmpty() ||
            std::any_of(own.begin(), own.end(), [&](const std::string& key) { return sourceKeys.count(key) != 0; })) {
          return;
        }
        users[static_cast<size_t>(i)] = m_rules.isUsersFile(a.folder + a.name, a.source) ? 1 : 0;
      });
    }
    m_owners.reserve(m_owners.size() + 2 * asked.size());
  }

  // True when a row's result or copy has the name: it is free for no row.
  bool IsWritten(const CString& folder, const CString& name) {
    const auto it = m_owners.find(FolderKey(folder) + "/" + name.Str());
    return it != m_owners.end() && it->second.role != Role::kSource;
  }

  // The first row to claim a name keeps it.
  void ClaimSource(const CString& folder, const CString& name, int row, int asked = kNotAsked) {
    for (const std::string& key : KeysOf(folder, name, asked)) m_owners.emplace(key, Owner{row, Role::kSource});
  }

  void Claim(const CString& folder, const CString& name, int row, Role role, int asked = kNotAsked) {
    for (const std::string& key : KeysOf(folder, name, asked)) m_owners[key] = Owner{row, role};
  }

 private:
  // The name within its folder, the folder by its identity where it
  // exists; and the file's own identity where the name already names one.
  // Asked once per name: a name is checked and then claimed, and nothing
  // is written while the names are settled.
  const std::vector<std::string>& KeysOf(const CString& folder, const CString& name, int asked) {
    if (asked != kNotAsked && static_cast<size_t>(asked) < m_askedKeys.size()) {
      return m_askedKeys[static_cast<size_t>(asked)];
    }
    const std::string path = folder.Str() + name.Str();
    const auto known = m_keys.find(path);
    if (known != m_keys.end()) return known->second;
    return m_keys.emplace(path, NewKeysOf(FolderKey(folder), folder, name)).first->second;
  }

  // From any thread, with the folder's key known.
  static std::vector<std::string> NewKeysOf(const std::string& folderKey, const CString& folder, const CString& name) {
    std::vector<std::string> keys;
    keys.push_back(folderKey + "/" + name.Str());
    ULONGLONG device = 0;
    ULONGLONG inode = 0;
    if (GetFileIdentity(folder + name, device, inode)) {
      keys.push_back("file:" + std::to_string(device) + ":" + std::to_string(inode));
    }
    return keys;
  }

  const std::string& KnownFolderKey(const CString& folder) const { return m_folderKeys.find(folder.Str())->second; }

  static std::string UsersKey(const CString& folder, const CString& name, const CString& source) {
    return folder.Str() + name.Str() + '\0' + source.Str();
  }

  bool IsUsersFile(const CString& folder, const CString& name, const CString& source, int asked) {
    if (!m_rules.isUsersFile) return false;
    if (asked != kNotAsked && static_cast<size_t>(asked) < m_askedUsers.size() &&
        m_askedUsers[static_cast<size_t>(asked)] != kUnknown) {
      return m_askedUsers[static_cast<size_t>(asked)] != 0;
    }
    const auto known = m_users.find(UsersKey(folder, name, source));
    if (known != m_users.end()) return known->second;
    return m_rules.isUsersFile(folder + name, source);
  }

  const std::string& FolderKey(const CString& folder) {
    const auto known = m_folderKeys.find(folder.Str());
    if (known != m_folderKeys.end()) return known->second;
    ULONGLONG device = 0;
    ULONGLONG inode = 0;
    std::string key = "path:" + folder.Str();
    if (GetFileIdentity(folder.IsEmpty() ? CString(".") : folder, device, inode)) {
      key = "folder:" + std::to_string(device) + ":" + std::to_string(inode);
    }
    return m_folderKeys.emplace(folder.Str(), std::move(key)).first->second;
  }

  const RunNamingRules& m_rules;
  std::unordered_map<std::string, Owner> m_owners;
  std::map<std::string, std::string> m_folderKeys;
  std::unordered_map<std::string, std::vector<std::string>> m_keys;  // of names not asked ahead
  std::unordered_map<std::string, bool> m_users;
  static constexpr char kUnknown = 2;  // in m_askedUsers: not asked
  std::vector<std::vector<std::string>> m_askedKeys;  // by place in what AskAhead was given
  std::vector<char> m_askedUsers;                     // 1, 0 or kUnknown, likewise
};

// One file a row writes, while its name is being settled.
struct Wanted {
  int row = 0;
  Role role = Role::kResult;
  CString folder;
  bool settled = false;
  CString name;
};

CString NameFor(const CImageFile& row, const RunNamingRules& rules, Role role, int number) {
  if (role == Role::kCopy) return FittedFileName(NumberedFileName(row.fileName, number));
  const bool view = role == Role::kView || role == Role::kDoubleView;
  return ResultName(row, rules, number, view ? CString(kViewExtension) : rules.extension);
}

CString FolderOf(const CImageFile& row, const RunNamingRules& rules) {
  return WithSeparator(rules.besideSource ? row.directory : rules.folder);
}

// The folder of a further size below the results' folder.
CString FolderOf(const CImageFile& row, const RunNamingRules& rules, Role role) {
  const CString folder = FolderOf(row, rules);
  switch (role) {
    case Role::kDoubleThumbnail:
      return folder + kDoubleSizeFolder + kPathSeparator;
    case Role::kView:
      return folder + kViewFolder + kPathSeparator;
    case Role::kDoubleView:
      return folder + kViewFolder + kPathSeparator + kDoubleSizeFolder + kPathSeparator;
    default:
      return folder;
  }
}
}  // namespace

CString NumberedFileName(const CString& fileName, int number) {
  if (number < 2) return fileName;
  const CString extension = CPxFileNameSplit(fileName).GetExt();
  if (extension.IsEmpty()) return fileName + Numbered(number);
  const int stem = fileName.GetLength() - extension.GetLength() - 1;
  return fileName.Left(stem) + Numbered(number) + fileName.Mid(stem);
}

CString FittedFileName(const CString& name) {
  if (NativeBytes(name) <= kMaxNativeNameBytes) return name;
  // The extension stays when it is a short one; a long one is part of what
  // is cut.
  const CString extension = CPxFileNameSplit(name).GetExt();
  const bool keepExtension = !extension.IsEmpty() && NativeBytes(extension) <= 16;
  const CString tail = keepExtension ? "." + extension : CString();
  const CString stem = keepExtension ? name.Left(name.GetLength() - tail.GetLength()) : name;
  const std::string whole = NativeForm(name);
  CString digest;
  digest.Format("~%08lx", crc32(0L, reinterpret_cast<const Bytef*>(whole.data()), static_cast<uInt>(whole.size())));
  const int room = kMaxNativeNameBytes - NativeBytes(digest + tail);
  CString kept;
  int bytes = 0;
  for (int i = 0; i < stem.GetLength();) {
    const int length = CharacterLength(stem, i);
    const CString character = stem.Mid(i, length);
    bytes += NativeBytes(character);
    if (bytes > room) break;
    kept += character;
    i += length;
  }
  return kept + digest + tail;
}

CString RulePath(const CImageFile& row, const RunNamingRules& rules) {
  return FolderOf(row, rules) + ResultName(row, rules, 1, rules.extension);
}

std::vector<RunRowNames> NameRunFiles(const CImageFileSource& rows, const RunNamingRules& rules) {
  const int count = rows.GetEntryCount();
  CNameClaims claims(rules);
  std::vector<Wanted> wanted;
  for (int row = 0; row < count; ++row) {
    const CString folder = FolderOf(*rows.GetEntry(row), rules);
    if (rules.copySources) wanted.push_back({row, Role::kCopy, folder, false, CString()});
    wanted.push_back({row, Role::kResult, folder, false, CString()});
  }
  // The further sizes, each kind in its own folder.
  if (rules.furtherSizes) {
    for (const Role role : {Role::kDoubleThumbnail, Role::kView, Role::kDoubleView}) {
      for (int row = 0; row < count; ++row) {
        wanted.push_back({row, role, FolderOf(*rows.GetEntry(row), rules, role), false, CString()});
      }
    }
  }
  if (rules.jobs > 1) {
    std::vector<CNameClaims::Asked> asked;
    for (int row = 0; row < count; ++row) {
      const CImageFile& entry = *rows.GetEntry(row);
      asked.push_back({entry.directory, entry.fileName, CString()});
    }
    for (const Wanted& w : wanted) {
      const CImageFile& entry = *rows.GetEntry(w.row);
      asked.push_back({w.folder, NameFor(entry, rules, w.role, 1), entry.path});
    }
    claims.AskAhead(asked, rules.jobs);
  }
  // Asked ahead: each row's source at its row, then each wanted name after
  // them, in the order of wanted.
  for (int row = 0; row < count; ++row) {
    const CImageFile& entry = *rows.GetEntry(row);
    claims.ClaimSource(entry.directory, entry.fileName, row, row);
  }
  // Every name as the rules give it, in row order; then the numbered ones
  // for the rows that lost theirs, so that a name the rules give a later
  // row is never taken by an earlier row's number.
  for (size_t i = 0; i < wanted.size(); ++i) {
    Wanted& w = wanted[i];
    const int asked = count + static_cast<int>(i);
    const CString name = NameFor(*rows.GetEntry(w.row), rules, w.role, 1);
    if (!claims.IsFree(w.folder, name, w.row, w.role, rows.GetEntry(w.row)->path, asked)) continue;
    claims.Claim(w.folder, name, w.row, w.role, asked);
    w.settled = true;
    w.name = name;
  }
  // Rows of one title (or, for copies, one file name) in one folder try
  // the same numbered names, each row the first free one from 2 up. A
  // number that names a row's result or copy is free for no row: it is not
  // tried again; the others an earlier row found taken (a file of the
  // user's) are, as they may be free for another row. So many pictures of
  // one name are numbered in time linear in them.
  struct NumberedGroup {
    int next = 2;            // every number below it was tried
    std::vector<int> holes;  // of those, the ones no row writes, ascending
  };
  std::map<std::string, NumberedGroup> groups;
  for (Wanted& w : wanted) {
    if (w.settled) continue;
    const CImageFile& entry = *rows.GetEntry(w.row);
    const std::string key = w.folder.Str() + (w.role == Role::kCopy ? "\ncopy\n" + entry.fileName.Str()
                                                                     : "\nresult\n" + entry.fileTitle.Str());
    NumberedGroup& group = groups[key];
    auto take = [&](int number) {
      const CString name = NameFor(entry, rules, w.role, number);
      if (!claims.IsFree(w.folder, name, w.row, w.role, entry.path)) return false;
      claims.Claim(w.folder, name, w.row, w.role);
      w.settled = true;
      w.name = name;
      return true;
    };
    for (auto hole = group.holes.begin(); hole != group.holes.end(); ++hole) {
      if (take(*hole)) {
        group.holes.erase(hole);
        break;
      }
    }
    for (int number = group.next; !w.settled; ++number) {
      group.next = number + 1;
      if (take(number)) break;
      if (!claims.IsWritten(w.folder, NameFor(entry, rules, w.role, number))) group.holes.push_back(number);
    }
  }

  std::vector<RunRowNames> names(static_cast<size_t>(count));
  for (const Wanted& w : wanted) {
    RunRowNames& row = names[static_cast<size_t>(w.row)];
    CString* name = &row.result;
    if (w.role == Role::kCopy) name = &row.copy;
    if (w.role == Role::kDoubleThumbnail) name = &row.doubleThumbnail;
    if (w.role == Role::kView) name = &row.view;
    if (w.role == Role::kDoubleView) name = &row.doubleView;
    *name = w.folder + w.name;
  }
  return names;
}
