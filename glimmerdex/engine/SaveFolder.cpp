#include "glimmerdex/engine/SaveFolder.h"

#include <vector>

#include "pixora/image/PxFailureBox.h"
#include "platform/base/Mbcs.h"
#include "platform/base/Path.h"
#include "platform/files/FileException.h"
#include "platform/files/FileSystem.h"

namespace {
const char kAskCreateBefore[] = "保存するディレクトリに指定されていたディレクトリは存在しません。\n";
const char kAskCreateAfter[] = " を作成しますか？";
const char kStopped[] = "処理を中止します。";
const char kCreateFailed[] = "ディレクトリの作成に失敗しました。";
const char kNamedBefore[] = "保存するディレクトリに指定されていた ";
const char kCannotBeMade[] = " は作成できません。\n";
const char kIsAFile[] = " はファイルで、ディレクトリではありません。";
const char kIsALink[] =
    " はシンボリックリンクです。保存するディレクトリの中には、リンクを通して書き込みません。";

// The folders of path from the top down: "a", "a/b", "a/b/c" for a/b/c
// (and "/", "/a", ... for an absolute path), without trailing separators.
// The separator is searched for character by character.
std::vector<CString> Levels(const CString& path) {
  std::vector<CString> levels;
  const int n = path.GetLength();
  for (int i = 0; i < n;) {
    const int length = MbcsCharLength(path.GetString(), i, n);
    const bool separator = length == 1 && path[i] == kPathSeparator;
    if (separator && i == 0) levels.push_back(path.Left(1));
    i += length;
    const bool endsHere = i == n || (MbcsCharLength(path.GetString(), i, n) == 1 && path[i] == kPathSeparator);
    if (!separator && endsHere) levels.push_back(path.Left(i));
  }
  return levels;
}

// The first folder of the path that is there but is a file, or empty.
CString FileInThePath(const std::vector<CString>& levels) {
  for (const CString& level : levels) {
    if (IsDirectory(level)) continue;
    return PathExists(level) ? level : CString();
  }
  return CString();
}

void CreateLevels(const std::vector<CString>& levels) {
  for (const CString& level : levels) {
    if (IsDirectory(level)) continue;
    const int error = CreateFolder(level);
    // Another program may have made it meanwhile.
    if (error == 0 || IsDirectory(level)) continue;
    if (PathExists(level)) throw CString(kCreateFailed) + "\n" + level + kIsAFile;
    throw CString(kCreateFailed) + "\n" + level + " :\n" + PxFileErrorText(CFileException::OsErrorToException(error));
  }
}
}  // namespace

void CreateFolderPath(const CString& folder) { CreateLevels(Levels(folder)); }

CString WithSeparator(const CString& folder) {
  if (folder.IsEmpty() || folder.ReverseFind(kPathSeparator) == folder.GetLength() - 1) return folder;
  return folder + kPathSeparator;
}

CString CheckSaveFolder(const CString& folder, CMessageSink& questions) {
  if (!IsDirectory(folder)) {
    const std::vector<CString> levels = Levels(folder);
    // A file where a folder should be cannot become one: said before
    // anything is asked.
    if (const CString file = FileInThePath(levels); !file.IsEmpty()) {
      if (file == levels.back()) throw kNamedBefore + file + kIsAFile;
      throw kNamedBefore + folder + kCannotBeMade + file + kIsAFile;
    }
    const RunMessage question{kAskCreateBefore + folder + kAskCreateAfter, CString(), MessageButtons::YesNo};
    if (questions.Show(question) != MessageAnswer::Yes) throw CString(kStopped);
    CreateLevels(levels);
  }
  return WithSeparator(folder);
}

void CheckFolderInSaveFolder(const CString& saveFolder, const CString& name) {
  const CString folder = saveFolder + name;
  if (IsSymbolicLink(folder)) throw folder + kIsALink;
  if (PathExists(folder) && !IsDirectory(folder)) throw CString(kCreateFailed) + "\n" + folder + kIsAFile;
}

CString FolderInSaveFolder(const CString& saveFolder, const CString& name) {
  CheckFolderInSaveFolder(saveFolder, name);
  CreateLevels({saveFolder + name});
  return saveFolder + name;
}
