// The folder and file choosers over the headless host's queues.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platform/headless/HeadlessHost.h"
#include "platform/ui/CommonDialogs.h"
#include "tests/support/TestSupport.h"
#include "utilora/PxDirDlg.h"
#include "utilora/PxFileDlg.h"

namespace {
// Sets an environment variable for the life of the object.
class EnvVar {
 public:
  // The old value is copied before setenv runs, since the pointer from getenv may not stay valid
  // after the environment changes. The name is kept as a pointer and must outlive the object;
  // string literals do.
  EnvVar(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old, m_had = true;
    setenv(name, value.c_str(), 1);
  }
  // Puts the earlier value back, or removes the variable if there was none, so later tests in the
  // process see the environment as it was.
  ~EnvVar() {
    if (m_had) {
      setenv(m_name, m_old.c_str(), 1);
    } else {
      unsetenv(m_name);
    }
  }

 private:
  const char* m_name;
  std::string m_old;
  // Tells a variable that was not set from one that was set to an empty text; m_old is empty in
  // both cases.
  bool m_had = false;
};

// The headless host shows no window: it answers from its queue and records what it was asked, so
// the answer is queued before DoBrowse and the request is inspected after it. An empty root means
// the whole tree.
TEST(DirDlg, DefaultBrowseShowsTheWholeTreeWithTheDefaultText) {
  ScratchDir dir;
  CHeadlessHost host;
  host.QueueFolder(CString(dir.Path().c_str()));
  CPxDirDlg dlg;
  EXPECT_EQ(dlg.m_iImage, 0);
  ASSERT_EQ(dlg.DoBrowse(), 1);
  EXPECT_EQ(dlg.m_strFolder, dir.Path().c_str());
  ASSERT_EQ(host.FolderRequests().size(), 1u);
  EXPECT_EQ(host.FolderRequests()[0].title, "フォルダを選択してください");
  EXPECT_TRUE(host.FolderRequests()[0].root.IsEmpty());
  EXPECT_EQ(host.FolderRequests()[0].flags, 0x0009u);
}

// The chooser opens at the folder it is given, else at the home folder;
// OK with no choice of the user's gives that folder and no other.
TEST(DirDlg, OkWithoutAChoiceGivesTheFolderItOpenedAt) {
  ScratchDir dir;
  const CString home = dir.File("home");
  const CString inside = dir.File("inside");
  ASSERT_EQ(mkdir(home, 0700), 0);
  ASSERT_EQ(mkdir(inside, 0700), 0);
  // Each case gives the folder set in the dialog, the root, the value of HOME, and the folder
  // expected. With the home folder as start and "inside" as root, for example, the start lies
  // outside the root and the chooser opens at "inside".
  const struct {
    const char* what;
    CString start;
    CString root;
    CString homeVariable;
    CString opensAt;
  } cases[] = {
      {"the folder given", inside, "", home, inside},
      {"the folder given, with a slash after it", inside + "/", "", home, inside},
      {"nothing given: home", "", "", home, home},
      {"a folder that is not there: home", dir.File("missing"), "", home, home},
      {"outside the root: the root", home, inside, home, inside},
      {"no home folder: the top", "", "", dir.File("gone"), "/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Lives for one round. It must still be in force when FolderChooserStart is called at the end,
    // as the fallback to the home folder depends on it.
    EnvVar homeVariable("HOME", c.homeVariable.GetString());
    CHeadlessHost host;
    // Answers OK without naming a folder, so the result can only come from where the chooser
    // opened.
    host.QueueFolderOk();
    CPxDirDlg dlg;
    dlg.m_strFolder = c.start;
    dlg.m_strRoot = c.root;
    ASSERT_EQ(dlg.DoBrowse(), 1);
    EXPECT_EQ(dlg.m_strFolder, c.opensAt);
    ASSERT_EQ(host.FolderRequests().size(), 1u);
    // The request carries the start as the caller wrote it, even with a slash at its end or when
    // the folder is missing. FolderChooserStart works out the real place: "inside/" gives
    // "inside", and a missing folder gives the home folder.
    EXPECT_EQ(host.FolderRequests()[0].start, c.start);
    EXPECT_EQ(FolderChooserStart(host.FolderRequests()[0]), c.opensAt);
  }
}

// A refusal may come before the chooser or after it. A root that is not a folder is refused
// without asking, so no request is recorded; the other cases ask once and then reject the answer.
TEST(DirDlg, RefusalsReturnZeroAndKeepTheEarlierFolder) {
  ScratchDir dir;
  const CString inside = dir.File("inside");
  ASSERT_EQ(mkdir(inside, 0700), 0);
  WriteBytes(dir.Path() + "/file.txt", {'x'});
  struct Case {
    const char* what;
    CString root;
    CString answer;  // empty: cancel
    bool asked;
  };
  const Case cases[] = {
      {"cancel", "", "", true},
      {"a file, not a folder", "", dir.File("file.txt"), true},
      {"a name that does not exist", "", dir.File("missing"), true},
      {"outside the root", inside, CString(dir.Path().c_str()), true},
      {"a root that is not a folder", dir.File("missing"), inside, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CHeadlessHost host;
    host.QueueFolder(c.answer);
    CPxDirDlg dlg;
    // A value that none of the answers contain, so any change to the member would show.
    dlg.m_strFolder = "/earlier";
    dlg.m_strRoot = c.root;
    EXPECT_EQ(dlg.DoBrowse(), 0);
    EXPECT_EQ(dlg.m_strFolder, "/earlier");
    EXPECT_EQ(host.FolderRequests().size(), c.asked ? 1u : 0u);
  }
}

TEST(DirDlg, RootAndTitleReachTheChooserAndCopiesKeepAllMembers) {
  ScratchDir dir;
  const CString inside = dir.File("inside");
  ASSERT_EQ(mkdir(inside, 0700), 0);
  CHeadlessHost host;
  host.QueueFolder(inside);
  CPxDirDlg dlg;
  // The slash at the end is deliberate: the root reaches the chooser with it still there, and
  // "inside" must still count as lying below it.
  dlg.m_strRoot = CString(dir.Path().c_str()) + "/";
  dlg.m_strTitle = "保存先";
  ASSERT_EQ(dlg.DoBrowse(), 1);
  EXPECT_EQ(host.FolderRequests()[0].title, "保存先");
  EXPECT_EQ(host.FolderRequests()[0].root, dlg.m_strRoot);
  const CPxDirDlg copy(dlg);
  EXPECT_EQ(copy.m_strFolder, inside);
  EXPECT_EQ(copy.m_strRoot, dlg.m_strRoot);
  EXPECT_EQ(copy.m_strTitle, "保存先");
}

// No user-dirs file exists in the configuration directory given here, so the desktop falls back to
// the Desktop folder below HOME, which is created first.
TEST(FileDlg, DefaultsGiveTheImageFilterBmpAndTheDesktop) {
  ScratchDir home;
  ASSERT_EQ(mkdir((home.Path() + "/Desktop").c_str(), 0700), 0);
  EnvVar homeVar("HOME", home.Path());
  EnvVar configVar("XDG_CONFIG_HOME", home.Path() + "/config");
  CHeadlessHost host;
  // A first argument of 0 makes a save dialog, as the recorded request shows further down. The
  // caller's flags are kept and the dialog adds bits of its own.
  CPxFileDlg dlg(0, nullptr, nullptr, OFN_HIDEREADONLY);
  EXPECT_STREQ(dlg.GetRuntimeClass()->m_lpszClassName, "CPxFileDlg");
  EXPECT_EQ(dlg.m_ofn.Flags, OFN_HIDEREADONLY | 0x81800u);
  EXPECT_EQ(dlg.GetDefaultExt(), "bmp");
  EXPECT_EQ(dlg.GetInitialDir(), (home.Path() + "/Desktop").c_str());
  const auto& filters = dlg.GetFilters();
  ASSERT_EQ(filters.size(), 13u);
  EXPECT_EQ(filters[0].description, "All Supported Files");
  EXPECT_EQ(filters[0].patterns.size(), 13u);
  EXPECT_EQ(filters[3].description, "JPEG (*.jpg,*.jpeg,*.jif)");
  EXPECT_EQ(filters[3].patterns, (std::vector<CString>{"*.jpg", "*.jpeg", "*.jif"}));
  EXPECT_EQ(filters[12].patterns, (std::vector<CString>{"*.*"}));

  // The answer has no extension and names no existing file, so the default extension is added:
  // "photo" becomes "photo.bmp".
  host.QueueFiles({home.File("photo")});
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetPathName(), home.File("photo.bmp"));
  ASSERT_EQ(host.FileRequests().size(), 1u);
  const FileChooserRequest& request = host.FileRequests()[0];
  EXPECT_FALSE(request.open);
  EXPECT_EQ(request.filterIndex, 0);
  EXPECT_EQ(request.defExt, "bmp");
  EXPECT_EQ(request.initialDir, (home.Path() + "/Desktop").c_str());
}

// The file is looked up in the configuration directory, and the $HOME inside it is replaced by the
// variable's value; both variables must therefore point into the scratch directory.
TEST(FileDlg, DesktopComesFromUserDirsWhenItNamesOne) {
  ScratchDir home;
  ASSERT_EQ(mkdir((home.Path() + "/config").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((home.Path() + "/Schreibtisch").c_str(), 0700), 0);
  const std::string dirs = "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n";
  WriteBytes(home.Path() + "/config/user-dirs.dirs", std::vector<unsigned char>(dirs.begin(), dirs.end()));
  EnvVar homeVar("HOME", home.Path());
  EnvVar configVar("XDG_CONFIG_HOME", home.Path() + "/config");
  EXPECT_EQ(CPxFileDlg::DesktopFolder(), (home.Path() + "/Schreibtisch").c_str());
}

TEST(FileDlg, MultipleSelectionOnlyForOpenDialogs) {
  CHeadlessHost host;
  CPxFileDlg save(0);
  const DWORD saveFlags = save.m_ofn.Flags;
  // On a save dialog the call changes nothing: the flags stay the same and no buffer is set up.
  save.SetAllowMultiSelect();
  EXPECT_EQ(save.m_ofn.Flags, saveFlags);
  EXPECT_EQ(save.m_ofn.lpstrFile, nullptr);

  CPxFileDlg open(1, nullptr, nullptr, OFN_HIDEREADONLY);
  open.SetAllowMultiSelect();
  EXPECT_TRUE(open.m_ofn.Flags & OFN_ALLOWMULTISELECT);
  EXPECT_EQ(open.m_ofn.nMaxFile, 65535u);
  EXPECT_EQ(CPxFileDlg::FileBufferSize, 0xFFFFu);
  host.QueueFiles({"/p/a.bmp", "/p/b.png", "/p/c.jpg"});
  ASSERT_EQ(open.DoModal(), IDOK);
  std::vector<CString> walked;
  // GetNextPathName moves the position on and clears it after the last name, which ends the loop.
  for (POSITION pos = open.GetStartPosition(); pos;) walked.push_back(open.GetNextPathName(pos));
  EXPECT_EQ(walked, (std::vector<CString>{"/p/a.bmp", "/p/b.png", "/p/c.jpg"}));
  // The caller's buffer holds the folder and the names, each ended by a zero.
  const std::string packed(open.m_ofn.lpstrFile, 23);
  // The length is given because a plain C string would end at the first zero. The folder takes 3
  // bytes and each name 6, which makes 21; the closing zero of the list and the literal's own end
  // make 23.
  EXPECT_EQ(packed, std::string("/p\0a.bmp\0b.png\0c.jpg\0\0", 23));
  EXPECT_TRUE(host.FileRequests()[0].multiple);
}

TEST(FileDlg, SetFileNameTakesFolderAndExtensionOnly) {
  CPxFileDlg dlg(1);
  // In Shift-JIS the second byte of this kanji has the value of a backslash, so a split that went
  // byte by byte would cut the folder in the wrong place.
  dlg.SetFileName("/pics/表/cat.png");
  EXPECT_EQ(dlg.GetInitialDir(), "/pics/表/");
  EXPECT_EQ(dlg.GetDefaultExt(), "png");
  EXPECT_STREQ(dlg.m_ofn.lpstrInitialDir, "/pics/表/");
  // A name without a folder clears the initial directory; the one from the call before is not
  // kept.
  dlg.SetFileName("cat.gif");
  EXPECT_TRUE(dlg.GetInitialDir().IsEmpty());
  EXPECT_EQ(dlg.GetDefaultExt(), "gif");
  CString folder("/other");
  dlg.SetDir(folder);
  EXPECT_STREQ(dlg.m_ofn.lpstrInitialDir, "/other");
}

TEST(FileDlg, CancelAndOpenDialogsKeepExistingNames) {
  ScratchDir dir;
  WriteBytes(dir.Path() + "/README", {'x'});
  CHeadlessHost host;
  CPxFileDlg dlg(1);
  host.QueueFiles({});
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(dlg.GetPathName().IsEmpty());
  // The file exists under just this name, so the open dialog returns it without adding an
  // extension.
  host.QueueFiles({dir.File("README")});
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetPathName(), dir.File("README"));
  EXPECT_EQ(dlg.GetFileName(), "README");
}
}  // namespace

namespace {
// A dialog that watches the selection and refuses names, as a preview
// dialog built on the file dialog does.
class CWatchingDlg : public CFileDialog {
 public:
  CWatchingDlg() : CFileDialog(TRUE) {}
  void OnInitDone() override { ++m_ready; }
  // Records the selection as it changes, before it is known whether the name will be accepted.
  void OnFileNameChange() override { m_seen = GetCurrentSelection(); }
  // Find gives -1 when the text is absent, so a name without ".bad" is accepted.
  BOOL OnFileNameOK() override { return GetCurrentSelection().Find(".bad") < 0; }
  int m_ready = 0;
  CString m_seen;
};

TEST(FileDlg, DialogEventsSeeTheSelectionAndMayRefuseIt) {
  CHeadlessHost host;
  CWatchingDlg dlg;
  host.QueueFiles({"/p/a.png"});
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_ready, 1);
  EXPECT_EQ(dlg.m_seen, "/p/a.png");
  // The change is reported first and the refusal comes after it, so m_seen holds the refused name.
  // No other answer is queued, and the dialog ends as cancelled.
  host.QueueFiles({"/p/x.bad"});
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.m_seen, "/p/x.bad");
}
}  // namespace
