/*
 * Runs the same tests over the five ways a coder base class can give its derived class access to a
 * file. A probe coder is instantiated on each base, and a table pairs it with the failures
 * expected when a file can't be opened. Read, ReadInfo and Write are called through the common
 * base; they prepare the file and then call the probe's hooks. The tests look at the folder
 * afterwards, since a write must replace its target completely or leave it alone.
 */
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>

#include "pixora/coders/PxPictCoder.h"
#include "platform/files/File.h"
#include "platform/files/FileException.h"
#include "platform/files/NativeName.h"
#include "tests/support/TestSupport.h"

namespace {
// A coder over one access class: Decode puts the file's content into the
// comment, DecodeInfo stores its length as the bit count, Encode writes
// "new" and then fails when asked to.
template <class Base>
class ProbeCoder : public Base {
 public:
  // Read at the end of Encode, so it can be changed between two writes of the same coder.
  bool failEncode = false;
  // Set only in the path-based branch of WriteAll; for the other bases it stays empty.
  CString pathDuringEncode;

 protected:
  void Decode() override { this->SetComment(ReadAll()); }
  // The result goes through the pointer that ReadInfo's caller sees as bitCount, so a file of four
  // bytes reports 4.
  void DecodeInfo() override { *this->m_bitCountTarget = ReadAll().GetLength(); }
  void Encode() override {
    // The bytes are written before the throw, so a failing run leaves partial output that Write
    // has to discard.
    WriteAll("new");
    if (failEncode) throw CString("disk gone");
  }

 private:
  CString ReadAll() {
    char buffer[64] = {};
    size_t got = 0;
    // The bases hold their file in different members and types. The branch must be chosen at
    // compile time, since the others would not compile for a given Base. At most 64 bytes are
    // read, enough for these tests.
    if constexpr (std::is_base_of_v<CPxPictCoderCFile, Base> || std::is_base_of_v<CPxPictCoderCStdioFile, Base>) {
      got = this->m_file->Read(buffer, sizeof buffer);
    } else if constexpr (std::is_base_of_v<CPxPictCoderFILE, Base>) {
      got = std::fread(buffer, 1, sizeof buffer, this->m_file);
    } else if constexpr (std::is_base_of_v<CPxPictCoderStream, Base>) {
      this->m_stream.read(buffer, sizeof buffer);
      // A short file ends the read early and sets the stream's end and fail flags, so the length
      // comes from gcount and not from the stream's state.
      got = static_cast<size_t>(this->m_stream.gcount());
    } else {
      // This base supplies a path and no open file, so the probe opens and closes it itself and
      // throws its own text when that fails.
      FILE* file = std::fopen(ToNativeName(this->m_openPath).c_str(), "rb");
      if (!file) throw CString("Ext: cannot open");
      got = std::fread(buffer, 1, sizeof buffer, file);
      std::fclose(file);
    }
    // The count is passed along because the buffer has no terminator when all 64 bytes are filled.
    return CString(buffer, static_cast<int>(got));
  }

  void WriteAll(const char* text) {
    const size_t n = std::char_traits<char>::length(text);
    if constexpr (std::is_base_of_v<CPxPictCoderCFile, Base> || std::is_base_of_v<CPxPictCoderCStdioFile, Base>) {
      this->m_file->Write(text, static_cast<UINT>(n));
    } else if constexpr (std::is_base_of_v<CPxPictCoderFILE, Base>) {
      std::fwrite(text, 1, n, this->m_file);
    } else if constexpr (std::is_base_of_v<CPxPictCoderStream, Base>) {
      this->m_stream.write(text, static_cast<std::streamsize>(n));
    } else {
      // Noted before the open, so that a test can see which name the hook was given.
      pathDuringEncode = this->m_openPath;
      FILE* file = std::fopen(ToNativeName(this->m_openPath).c_str(), "wb");
      if (!file) throw CString("Ext: cannot create");
      std::fwrite(text, 1, n, file);
      // Closing flushes the data; it has to happen before Encode returns and Write goes on with
      // the finished file.
      std::fclose(file);
    }
  }
};

// What a failed open looks like for one access class.
enum class OpenFailure { FileException, Text };

// One row of the test table. The two text fields matter only where the matching kind is Text; rows
// that expect a CFileException leave them empty.
struct AccessClass {
  const char* name;
  std::function<std::unique_ptr<CPxPictCoder>()> make;
  std::function<void(CPxPictCoder&, bool)> setFail;
  OpenFailure readFailure;
  const char* readFailureText;
  OpenFailure writeFailure;
  const char* writeFailureText;
};

// Builds the row for one base. The cast in setFail is valid only for coders made by the same row's
// make, because both name ProbeCoder<Base>.
template <class Base>
AccessClass Access(const char* name, OpenFailure readFailure, const char* readText, OpenFailure writeFailure,
                   const char* writeText) {
  return AccessClass{name,
                     [] { return std::make_unique<ProbeCoder<Base>>(); },
                     [](CPxPictCoder& coder, bool fail) { static_cast<ProbeCoder<Base>&>(coder).failEncode = fail; },
                     readFailure,
                     readText,
                     writeFailure,
                     writeText};
}

// For Ext the two failures differ in origin. A missing input is noticed by the probe's own fopen,
// while a missing output folder raises CFileException before the probe's "Ext: cannot create" can
// be reached.
std::vector<AccessClass> AllAccessClasses() {
  return {
      Access<CPxPictCoderCFile>("CFile", OpenFailure::FileException, "", OpenFailure::FileException, ""),
      Access<CPxPictCoderCStdioFile>("CStdioFile", OpenFailure::FileException, "", OpenFailure::FileException, ""),
      Access<CPxPictCoderFILE>("FILE", OpenFailure::Text, "Coder:ファイルを開けませんでした。", OpenFailure::Text,
                               "ファイルを作成できませんでした。"),
      Access<CPxPictCoderStream>("fstream", OpenFailure::Text, "Coder:ファイルを開けませんでした。", OpenFailure::Text,
                                 "Coder:ファイルを開けませんでした。"),
      Access<CPxPictCoderExt>("Ext", OpenFailure::Text, "Ext: cannot open", OpenFailure::FileException, ""),
  };
}

void ExpectOpenFailure(const std::function<void()>& action, OpenFailure kind, const char* text) {
  // Returning here keeps the action from running a second time in the text check below.
  if (kind == OpenFailure::FileException) {
    EXPECT_THROW(action(), CFileException);
    return;
  }
  try {
    action();
    ADD_FAILURE() << "nothing thrown";
  } catch (const CString& thrown) {
    EXPECT_EQ(thrown, CString(text));
  }
}

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  // The order of a directory listing is unspecified, so the result suits comparisons with a single
  // expected name.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  return names;
}

void FillPict(CPxPict& pict) { pict.Create(2, 2, 24, PictTypeNone); }
}  // namespace

TEST(CoderFramework, WritesReplaceTheTargetOnlyWhenComplete) {
  for (const AccessClass& access : AllAccessClasses()) {
    SCOPED_TRACE(access.name);
    ScratchDir dir;
    const std::string target = dir.Path() + "/picture.dat";
    WriteBytes(target, {'o', 'l', 'd'});
    CPxPict pict;
    pict.Create(2, 2, 24, PictTypeNone);
    std::unique_ptr<CPxPictCoder> coder = access.make();

    // The failing write comes first and the same coder is then used again, which also shows that a
    // failure leaves it usable.
    access.setFail(*coder, true);
    EXPECT_THROW(coder->Write(dir.File("picture.dat"), &pict), CString);
    EXPECT_EQ(ReadBytes(target), std::vector<unsigned char>({'o', 'l', 'd'}));
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"picture.dat"});

    access.setFail(*coder, false);
    coder->Write(dir.File("picture.dat"), &pict);
    EXPECT_EQ(ReadBytes(target), std::vector<unsigned char>({'n', 'e', 'w'}));
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"picture.dat"});
    // The coder reports the target's name even though the data went elsewhere first.
    EXPECT_EQ(coder->GetFileName(), dir.File("picture.dat"));
  }
}

TEST(CoderFramework, EmptyPictureIsRefusedBeforeAnyFileIsMade) {
  for (const AccessClass& access : AllAccessClasses()) {
    SCOPED_TRACE(access.name);
    ScratchDir dir;
    CPxPict empty;
    std::unique_ptr<CPxPictCoder> coder = access.make();
    try {
      coder->Write(dir.File("x.dat"), &empty);
      ADD_FAILURE() << "nothing thrown";
    } catch (const CString& text) {
      EXPECT_EQ(text, CString("Coder:画像は空です。"));
    }
    // A null picture is refused just as an empty one is, and neither may touch the folder.
    EXPECT_THROW(coder->Write(dir.File("x.dat"), nullptr), CString);
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
  }
}

TEST(CoderFramework, ReadAndReadInfoRunTheHooksOnTheFile) {
  for (const AccessClass& access : AllAccessClasses()) {
    SCOPED_TRACE(access.name);
    ScratchDir dir;
    WriteBytes(dir.Path() + "/in.dat", {'a', 'b', 'c', 'd'});
    std::unique_ptr<CPxPictCoder> coder = access.make();
    CPxPict pict;
    // The picture starts with content, so finding it empty after Read shows that Read cleared it.
    FillPict(pict);
    coder->Read(dir.File("in.dat"), &pict);
    EXPECT_EQ(coder->GetComment(), CString("abcd"));
    EXPECT_NE(pict.IsEmpty(), 0);  // initialised before the hook ran
    // The stream coder reads again through the same stream object.
    coder->Read(dir.File("in.dat"), &pict);
    EXPECT_EQ(coder->GetComment(), CString("abcd"));

    int bitCount = 0;
    CSize size;
    coder->ReadInfo(dir.File("in.dat"), &bitCount, &size);
    EXPECT_EQ(bitCount, 4);
    EXPECT_EQ(ReadBytes(dir.Path() + "/in.dat").size(), 4u);  // reading never deletes
  }
}

TEST(CoderFramework, OpenFailuresOfEachAccessClass) {
  for (const AccessClass& access : AllAccessClasses()) {
    SCOPED_TRACE(access.name);
    ScratchDir dir;
    std::unique_ptr<CPxPictCoder> coder = access.make();
    // An old comment and a filled picture are set up first; both must be gone although the open
    // fails and Decode gets no file to read.
    coder->SetComment("stale");
    CPxPict pict;
    FillPict(pict);
    ExpectOpenFailure([&] { coder->Read(dir.File("missing.dat"), &pict); }, access.readFailure,
                      access.readFailureText);
    EXPECT_EQ(coder->GetComment(), CString(""));
    EXPECT_NE(pict.IsEmpty(), 0);

    CPxPict full;
    FillPict(full);
    ExpectOpenFailure([&] { coder->Write(dir.File("no/such/folder.dat"), &full); }, access.writeFailure,
                      access.writeFailureText);
  }
}

TEST(CoderFramework, ExtHookWritesToATemporaryNameBesideTheTarget) {
  ScratchDir dir;
  ProbeCoder<CPxPictCoderExt> coder;
  CPxPict pict;
  FillPict(pict);
  coder.Write(dir.File("t.tif"), &pict);
  EXPECT_NE(coder.pathDuringEncode, dir.File("t.tif"));
  // The temporary file sits in the target's own folder, so both are on one file system and a
  // rename can put the result in place.
  EXPECT_EQ(coder.pathDuringEncode.Left(dir.File("").GetLength()), dir.File(""));
  EXPECT_FALSE(std::filesystem::exists(ToNativeName(coder.pathDuringEncode)));
  EXPECT_EQ(ReadBytes(dir.Path() + "/t.tif").size(), 3u);
}

TEST(CoderFramework, AssignTakesOverNamesPictureAndTargets) {
  ScratchDir dir;
  WriteBytes(dir.Path() + "/in.dat", {'z'});
  ProbeCoder<CPxPictCoderCFile> from;
  CPxPict pict;
  FillPict(pict);
  from.Read(dir.File("in.dat"), &pict);
  ProbeCoder<CPxPictCoderFILE> to;
  // The two coders have different bases, so only the state they share can be taken over.
  to.Assign(from);
  EXPECT_EQ(to.GetFileName(), dir.File("in.dat"));
  EXPECT_EQ(to.GetComment(), CString("z"));
  // Assigning a coder to itself must not clear the comment before copying it.
  to.Assign(to);
  EXPECT_EQ(to.GetComment(), CString("z"));
}
