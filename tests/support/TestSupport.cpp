/*
 * Gives tests readable text output, temporary folders, process limits and comparable page and
 * catalog data. The two guards change state of the whole process, namely the file size limit and
 * the signal handlers, and put back what they found, so guards that overlap must end in the
 * reverse order of their start. Page text goes through PageLinks, which undoes character
 * references in attribute values, and then PagePaths, which drops fragments and undoes the
 * percent-encoding. The chain of deep folders is reached through OpenLevel alone, because its full
 * paths are too long to open.
 */
#include "tests/support/TestSupport.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/files/NativeName.h"

void PrintTo(const CString& text, std::ostream* os) { *os << '"' << ToUtf8ForTest(text) << '"'; }

std::string ToUtf8ForTest(const CString& text) {
  std::string utf8;
  if (DisplayTextToUtf8(text, utf8)) return utf8;
  std::string hex;
  char buf[8];
  // The unsigned type matters: a signed byte 0x81 would be widened to a negative int and print as
  // FFFFFF81, cut off by buf, instead of \x81.
  for (unsigned char c : text.Str()) {
    std::snprintf(buf, sizeof buf, "\\x%02X", c);
    hex += buf;
  }
  return hex;
}

std::string TestDataDir() {
  const std::string dir = GX_TESTDATA_DIR;
  return std::filesystem::is_directory(dir) ? dir : std::string();
}

std::string BenchCorpusDir() {
  const std::string dir = GX_BENCH_CORPUS_DIR;
  return !dir.empty() && std::filesystem::is_directory(dir) ? dir : std::string();
}

ScratchDir::ScratchDir() {
  static std::atomic<int> counter{0};
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Without a running test there is no test info, so a plain name stands in.
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "scratch";
  for (char& c : name) {
    // Names of parameterized and typed tests contain slashes, which would otherwise make nested
    // folders that the destructor leaves behind.
    if (c == '/') c = '_';
  }
  m_path = std::string(GX_TEST_TMP_DIR) + "/" + name + "." + std::to_string(::getpid()) + "." +
           std::to_string(counter++);
  // The process id and counter keep names apart among running tests, but ids are reused, so a
  // folder left by an ended process may still be there.
  std::filesystem::remove_all(m_path);
  std::filesystem::create_directories(m_path);
}

ScratchDir::~ScratchDir() {
  // With an error code, a failed removal is ignored instead of throwing out of a destructor.
  std::error_code ec;
  std::filesystem::remove_all(m_path, ec);
}

CString ScratchDir::File(const char* name) const { return CString(m_path.c_str()) + "/" + name; }

std::vector<unsigned char> ReadBytes(const std::string& nativePath) {
  // A file that cannot be opened gives an empty vector, the same as an empty file.
  std::ifstream in(nativePath, std::ios::binary);
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& nativePath, const std::vector<unsigned char>& bytes) {
  std::ofstream out(nativePath, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

namespace {
// Sets the limit of a file's size (within the hard limit) and returns the
// one before.
rlim_t ExchangeFileSizeLimit(rlim_t bytes) {
  struct rlimit limit {};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  const rlim_t previous = limit.rlim_cur;
  // Only the soft limit moves. The hard limit stays, because an unprivileged process could not
  // raise it again and the restore would fail.
  limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, bytes);
  ::setrlimit(RLIMIT_FSIZE, &limit);
  return previous;
}

void OnHangAlarm(int) {
  // A signal handler may call only async-signal-safe functions, hence write and _exit rather than
  // streams and exit. No destructors run, so the test's scratch folders stay on disk.
  static const char kText[] = "\nHangGuard: the test did not finish in time\n";
  (void)!::write(2, kText, sizeof kText - 1);
  ::_exit(1);
}

void OnFileTooLarge(int) {
  static const char kText[] = "\nHangGuard: a file grew beyond the limit\n";
  (void)!::write(2, kText, sizeof kText - 1);
  ::_exit(1);
}
}  // namespace

ScopedFileSizeLimit::ScopedFileSizeLimit(unsigned long long bytes) {
  // Ignored before the limit drops, since the default action of SIGXFSZ ends the process. The
  // destructor lifts the limit first for the same reason.
  m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  m_previous = ExchangeFileSizeLimit(static_cast<rlim_t>(bytes));
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
  ExchangeFileSizeLimit(static_cast<rlim_t>(m_previous));
  std::signal(SIGXFSZ, m_previousHandler);
}

HangGuard::HangGuard(unsigned seconds, unsigned long long maxFileBytes) {
  m_oldLimit = ExchangeFileSizeLimit(static_cast<rlim_t>(maxFileBytes));
  m_oldXfsz = std::signal(SIGXFSZ, OnFileTooLarge);
  // The handler must be in place before the alarm is armed; the destructor cancels the alarm
  // before it gives the handler back.
  m_oldAlarm = std::signal(SIGALRM, OnHangAlarm);
  ::alarm(seconds);
}

HangGuard::~HangGuard() {
  ::alarm(0);
  std::signal(SIGALRM, m_oldAlarm);
  std::signal(SIGXFSZ, m_oldXfsz);
  ExchangeFileSizeLimit(static_cast<rlim_t>(m_oldLimit));
}

std::string HtmlUnescape(std::string text) {
  // The ampersand comes last so that text is decoded only once: "&amp;lt;" becomes "&lt;" and not
  // "<". Searching on from at + 1 likewise keeps a new "&" from joining the text after it.
  const std::pair<const char*, const char*> references[] = {
      {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& [reference, character] : references) {
    for (size_t at = text.find(reference); at != std::string::npos; at = text.find(reference, at + 1)) {
      text.replace(at, std::string(reference).size(), character);
    }
  }
  return text;
}

std::string PercentDecode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text, so a "%" with fewer than two characters after it is
    // copied as it is.
    if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::vector<std::string> PageLinks(const std::string& page) {
  std::vector<std::string> links;
  // The equals sign must follow the name directly, so SRC does not match the start of SRCSET,
  // which has its own pass below. Links come out grouped by pass, not in page order.
  static const std::regex attribute(R"re(\b(?:href|src|background)="([^"]*)")re", std::regex::icase);
  static const std::regex cssUrl(R"re(url\("([^"]*)"\))re");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), attribute); it != std::sregex_iterator(); ++it) {
    links.push_back(HtmlUnescape((*it)[1].str()));
  }
  for (auto it = std::sregex_iterator(page.begin(), page.end(), cssUrl); it != std::sregex_iterator(); ++it) {
    links.push_back((*it)[1].str());
  }
  // Each candidate of a srcset: its URL, before its descriptor.
  static const std::regex srcset(R"re(\bsrcset="([^"]*)")re", std::regex::icase);
  for (auto it = std::sregex_iterator(page.begin(), page.end(), srcset); it != std::sregex_iterator(); ++it) {
    std::stringstream candidates(HtmlUnescape((*it)[1].str()));
    for (std::string candidate; std::getline(candidates, candidate, ',');) {
      std::stringstream words(candidate);
      std::string url;
      // Reading one word skips the blank after a comma and leaves the descriptor: "a.jpg 1x, b.jpg
      // 2x" gives a.jpg and b.jpg. A blank candidate adds nothing.
      if (words >> url) links.push_back(url);
    }
  }
  return links;
}

std::string ComparableBytes(const std::string& name, const std::string& bytes) {
  const std::string manifest = "glimmerdex-catalog.txt";
  if (name.size() < manifest.size() || name.compare(name.size() - manifest.size(), manifest.size(), manifest) != 0) {
    return bytes;
  }
  std::string kept;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find('\n', at);
    end = end == std::string::npos ? bytes.size() : end + 1;
    const std::string line = bytes.substr(at, end - at);
    // Kind and path: the fields after them (records, sources, times) differ
    // with the files' inodes and times.
    const size_t kindEnd = line.find('\t');
    const size_t fields = kindEnd == std::string::npos ? std::string::npos : line.find('\t', kindEnd + 1);
    // The cut takes the line's end with it, so CR LF is put back, but only where the line had a
    // newline. Lines with fewer than two tabs are kept whole.
    kept += fields == std::string::npos ? line : line.substr(0, fields) + (line.back() == '\n' ? "\r\n" : "");
    at = end;
  }
  return kept;
}

namespace {
// The folder of the level below root, open, walked one name at a time.
int OpenLevel(const std::string& root, const std::string& name, size_t level) {
  // Returns -1 as soon as one level cannot be opened; otherwise the caller must close the
  // descriptor. Just one is open between steps, however deep the level.
  int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
  for (size_t i = 0; i < level && fd >= 0; ++i) {
    const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
    ::close(fd);
    fd = next;
  }
  return fd;
}
}  // namespace

TooLongPath::TooLongPath(const std::string& root) : m_root(root), m_name(200, 'd') {
  // Goes some levels past the limit. With PATH_MAX at 4096 and a root of 50 characters, each level
  // adds 201: level 21 has 4271 and is the first too long, and level 23 with 4673 ends the loop.
  while (LevelPath(m_levels).size() < PATH_MAX + 2 * m_name.size()) {
    const int fd = OpenLevel(m_root, m_name, m_levels);
    EXPECT_GE(fd, 0) << "level " << m_levels;
    if (fd < 0) return;
    EXPECT_EQ(::mkdirat(fd, m_name.c_str(), 0755), 0);
    ::close(fd);
    ++m_levels;
    // PATH_MAX counts the terminating null, so a path of exactly that many characters is already
    // refused.
    if (m_firstTooLong == 0 && LevelPath(m_levels).size() >= PATH_MAX) m_firstTooLong = m_levels;
  }
}

TooLongPath::~TooLongPath() {
  // Deepest level first, since a folder must be empty before it can be removed.
  for (size_t level = m_levels; level > 0; --level) {
    const int fd = OpenLevel(m_root, m_name, level - 1);
    if (fd < 0) continue;
    // The files of the level below, then the level itself.
    const int below = ::openat(fd, m_name.c_str(), O_RDONLY | O_DIRECTORY);
    if (below >= 0) {
      std::vector<std::string> names;
      // closedir closes the descriptor it was given, so it gets a duplicate and below stays usable
      // for the removals. Names are gathered first so that the folder does not change while it is
      // being read.
      if (DIR* dir = ::fdopendir(::dup(below))) {
        while (const dirent* entry = ::readdir(dir)) {
          const std::string name = entry->d_name;
          if (name != "." && name != ".." && name != m_name) names.push_back(name);
        }
        ::closedir(dir);
      }
      for (const std::string& name : names) ::unlinkat(below, name.c_str(), 0);
      ::close(below);
    }
    ::unlinkat(fd, m_name.c_str(), AT_REMOVEDIR);
    ::close(fd);
  }
}

std::string TooLongPath::LevelPath(size_t level) const {
  std::string path = m_root;
  for (size_t i = 0; i < level; ++i) path += "/" + m_name;
  return path;
}

void TooLongPath::WriteFile(size_t level, const std::string& name, const std::vector<unsigned char>& bytes) const {
  const int folder = OpenLevel(m_root, m_name, level);
  ASSERT_GE(folder, 0) << "level " << level;
  const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ::close(folder);
  // Checked only after folder is closed, because a failed ASSERT returns from the function at
  // once.
  ASSERT_GE(fd, 0) << name;
  EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

std::vector<std::string> PagePaths(const std::string& page) {
  std::vector<std::string> paths;
  // The fragment is cut before decoding, so an encoded "#" stays part of the name:
  // "a%23b.html#top" gives "a#b.html". A link that is only a fragment gives an empty path.
  for (const std::string& link : PageLinks(page)) paths.push_back(PercentDecode(link.substr(0, link.find('#'))));
  return paths;
}
