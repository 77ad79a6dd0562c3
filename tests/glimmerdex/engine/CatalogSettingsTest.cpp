/*
 * Checks the folder a default-constructed CatalogSettings saves to, and the zoom request made from
 * a catalog's or a batch's size settings. The folder tests point HOME and XDG_CONFIG_HOME into a
 * scratch folder, so the user-dirs.dirs written there decides the result and the real home plays
 * no part. The zoom test needs no such setup and fills both records with the same values.
 */
#include "glimmerdex/engine/CatalogSettings.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "glimmerdex/engine/BatchSettings.h"
#include "platform/files/NativeName.h"
#include "tests/support/TestSupport.h"

namespace {
// Sets an environment variable for the test's lifetime.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    ::setenv(name, value.c_str(), 1);
  }
  // An empty m_old means the variable was not set before, so it is removed again rather than left
  // as an empty string.
  ~ScopedEnv() {
    if (m_old) {
      ::setenv(m_name, m_old->c_str(), 1);
    } else {
      ::unsetenv(m_name);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object, as a string literal does.
  const char* m_name;
  std::optional<std::string> m_old;
};

class CatalogSettingsTest : public ::testing::Test {
 protected:
  void WriteUserDirs(const std::string& text) {
    WriteBytes(home.Path() + "/config/user-dirs.dirs", std::vector<unsigned char>(text.begin(), text.end()));
  }
  CString Home() const { return CString(home.Path().c_str()); }

  // Must stay declared before the two ScopedEnv members: their initialisers call home.Path(), and
  // destruction in reverse order restores the environment before the scratch folder goes.
  ScratchDir home;
  ScopedEnv homeEnv{"HOME", home.Path()};
  ScopedEnv configEnv{"XDG_CONFIG_HOME", home.Path() + "/config"};
};

// The expected folders end in exactly one slash, whether or not the line has one. A relative path
// or an empty file gives Documents under the home folder.
TEST_F(CatalogSettingsTest, SaveFolderIsUnderTheDocumentsFolderOfUserDirs) {
  const struct {
    const char* file;
    const char* folderUnderHome;  // null: the line's absolute folder
    const char* absolute;
  } cases[] = {
      {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", "/Papers/", nullptr},
      {"XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"/\"\n", "/My \"Docs\"/", nullptr},
      {"XDG_DOCUMENTS_DIR=\"/srv/docs\"\n", nullptr, "/srv/docs/"},
      {"XDG_DOCUMENTS_DIR=relative\n", "/Documents/", nullptr},
      {"", "/Documents/", nullptr},
  };
  std::filesystem::create_directories(home.Path() + "/config");
  // The file changes on each pass within one process, so an answer remembered from the first case
  // (/Papers/) would fail the second.
  for (const auto& c : cases) {
    WriteUserDirs(c.file);
    const CString expected = c.absolute ? CString(c.absolute) : Home() + c.folderUnderHome;
    EXPECT_EQ(GetUserDocumentsFolder(), expected) << c.file;
    EXPECT_EQ(CatalogSettings().saveDirectory, expected + "Glimmerdex/") << c.file;
  }
}

// Here user-dirs.dirs does not exist at all, unlike the empty file above.
TEST_F(CatalogSettingsTest, WithoutUserDirsTheHomeFoldersDocumentsIsUsed) {
  EXPECT_EQ(CatalogSettings().saveDirectory, Home() + "/Documents/Glimmerdex/");
}

TEST_F(CatalogSettingsTest, FolderShiftJisCannotHoldIsTheSaveFolderAsNamed) {
  std::filesystem::create_directories(home.Path() + "/config");
  WriteUserDirs("XDG_DOCUMENTS_DIR=\"$HOME/\xC3\xA9t\xC3\xA9\"\n");  // été: é has no Shift-JIS form
  EXPECT_EQ(ToNativeName(CatalogSettings().saveDirectory), home.Path() + "/\xC3\xA9t\xC3\xA9/Glimmerdex/");
}
// The size mode of either record becomes the request's bySize once: 0 is
// by size, any other value by the ratio; the method is area averaging.
TEST(ZoomRequestTest, BothRecordsGiveTheSameRequest) {
  const struct {
    int sizeMode;
    int keepAspect;
    bool bySize;
    bool keeps;
  } cases[] = {{0, 0, true, false}, {0, 7, true, true}, {1, 1, false, true}, {5, 0, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sizeMode);
    CatalogSettings catalog;
    catalog.sizeMode = c.sizeMode;
    catalog.keepAspect = c.keepAspect;
    // Width and height differ, as do the ratio's two numbers, so a swapped pair would fail.
    catalog.thumbWidth = 130;
    catalog.thumbHeight = 90;
    catalog.ratioNumerator = 2;
    catalog.ratioDenominator = 7;
    ReduceSettings batch;
    batch.sizeMode = c.sizeMode;
    batch.keepAspect = c.keepAspect;
    batch.width = 130;
    batch.height = 90;
    batch.numerator = 2;
    batch.denominator = 7;
    for (const PxZoomRequest& request : {ZoomRequestOf(catalog), ZoomRequestOf(batch)}) {
      EXPECT_EQ(request.method, kPxZoomAreaAveraging);
      EXPECT_EQ(request.bySize, c.bySize);
      EXPECT_EQ(request.keepAspect, c.keeps);
      EXPECT_EQ(request.width, 130);
      EXPECT_EQ(request.height, 90);
      EXPECT_EQ(request.numerator, 2);
      EXPECT_EQ(request.denominator, 7);
    }
  }
}
}  // namespace
