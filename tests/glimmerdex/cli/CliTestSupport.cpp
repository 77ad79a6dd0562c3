/*
 * Runs the command line and other programs as child processes for the tests, and makes and reads
 * the files they work on. The Run functions all end in RunWatched, which starts the child, waits
 * for it within a time limit and returns its status and captured output. The output goes through
 * cli.out and cli.err in the scratch folder, which each run overwrites, so two runs must not share
 * a scratch folder at the same time. Children inherit the test's environment, including the
 * settings folder that the fixture's SetUp puts in place, with the caller's changes applied.
 */
#include "tests/glimmerdex/cli/CliTestSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "pixora/image/PxImage.h"
#include "platform/files/NativeName.h"
#include "platform/ui/MessageBox.h"

extern char** environ;

namespace fs = std::filesystem;

// GX_CLI wins if set. Otherwise the path is worked out from the test's own: /b/tests/t gives
// /b/glimmerdex/glimmerdex-cli. If that link cannot be read, the bare name is left for the PATH
// search of posix_spawnp.
std::string CliPath() {
  if (const char* path = std::getenv("GX_CLI")) return path;
  char self[PATH_MAX] = {};
  // readlink writes no terminating null, so the string is built from the returned length.
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "glimmerdex-cli";
  return (fs::path(std::string(self, static_cast<size_t>(n))).parent_path().parent_path() / "glimmerdex" /
          "glimmerdex-cli")
      .string();
}

// A file that cannot be opened gives an empty string, not an error. Binary mode keeps the bytes as
// they are on disk.
std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

namespace {
// The test's environment with the changes ("NAME=VALUE" sets, "NAME"
// unsets; of two changes of one name the later wins).
std::vector<std::string> ChangedEnvironment(const std::vector<std::string>& changes) {
  // An entry without "=" is its own name, since find then gives npos and substr takes the whole.
  auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  std::map<std::string, std::string> last;  // name -> change
  for (const std::string& change : changes) last[nameOf(change)] = change;
  std::vector<std::string> result;
  // Inherited entries with a change are left out first, so no name appears twice. A change without
  // "=" is not added back below, and that is what unsets it.
  for (char** entry = environ; *entry; ++entry) {
    if (last.count(nameOf(*entry)) == 0) result.push_back(*entry);
  }
  for (const auto& [name, change] : last) {
    if (change.find('=') != std::string::npos) result.push_back(change);
  }
  return result;
}

// Runs program with the changes to the environment; once ready() is true
// (asked every millisecond), sends it signal.
CliResult RunWatched(const std::string& program, const std::vector<std::string>& args, const std::string& scratch,
                     int seconds, int signal, const std::function<bool()>& ready,
                     const std::vector<std::string>& environment) {
  // Files rather than pipes take the output, so a child that prints much cannot block on a full
  // pipe while the loop below only waits.
  const std::string out = scratch + "/cli.out";
  const std::string err = scratch + "/cli.err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A child that asks a question reads end of input at once instead of waiting at the tester's
  // terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  // argv and envp point into the strings of all and variables, so those vectors must stay alive
  // and unchanged until the spawn. Both lists need the closing null.
  std::vector<char*> argv;
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> variables = ChangedEnvironment(environment);
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  CliResult result;
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    const std::time_t deadline = std::time(nullptr) + seconds;
    bool signalled = false;
    // waitpid gives 0 as long as the child runs, and also reaps it when it has ended.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      // Whole seconds are compared, so a limit of 60 strikes between 60 and 61 seconds after the
      // start, not before. The blocking waitpid after the kill reaps the child.
      if (std::time(nullptr) > deadline) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        result.timedOut = true;
        break;
      }
      // The signal goes out once and the loop goes on, so a child that ignores it still meets the
      // deadline. A child that ends before ready() holds gets no signal.
      if (ready && !signalled && ready()) {
        ::kill(pid, signal);
        signalled = true;
      }
      ::usleep(ready ? 1000 : 10000);
    }
    // A child killed by a signal gives -1. A test that expects 143 after SIGTERM thus also checks
    // that the program caught the signal and exited by itself.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  result.out = ReadFileText(out);
  result.err = ReadFileText(err);
  return result;
}

// The command line with its English texts, unless environment says
// otherwise.
std::vector<std::string> CliEnvironment(const std::vector<std::string>& environment) {
  // LANGUAGE has no "=" and is therefore unset; gettext would otherwise prefer it for the choice
  // of language. The caller's changes follow and so win over these two.
  std::vector<std::string> changes = {"LC_ALL=C.UTF-8", "LANGUAGE"};
  changes.insert(changes.end(), environment.begin(), environment.end());
  return changes;
}
}  // namespace

// A null ready means that no signal is sent. The environment is passed as given, without the
// English texts that RunCliWith adds.
CliResult RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& scratch,
                     int seconds, const std::vector<std::string>& environment) {
  return RunWatched(program, args, scratch, seconds, 0, nullptr, environment);
}

CliResult RunCliSignalled(const std::vector<std::string>& args, const std::string& scratch, int signal,
                          const std::function<bool()>& ready, int seconds) {
  return RunWatched(CliPath(), args, scratch, seconds, signal, ready, CliEnvironment({}));
}

CliResult RunCli(const std::vector<std::string>& args, const std::string& scratch, int seconds) {
  return RunCliWith({}, args, scratch, seconds);
}

CliResult RunCliWith(const std::vector<std::string>& environment, const std::vector<std::string>& args,
                     const std::string& scratch, int seconds) {
  return RunProgram(CliPath(), args, scratch, seconds, CliEnvironment(environment));
}

std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "");
  // The first match wins. An empty entry in the PATH means the current folder, so "/a::/b" tries
  // /a, then ".", then /b.
  for (std::string folder; std::getline(folders, folder, ':');) {
    const fs::path candidate = fs::path(folder.empty() ? "." : folder) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return std::string();
}

// A newline at the end adds no empty line: "a\nb\n" gives two lines, and an empty text gives none.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// GX_CHROMIUM is taken without a check. An empty result means that no browser was found.
std::string Chromium() {
  if (const char* path = std::getenv("GX_CHROMIUM")) return path;
  for (const char* name : {"chromium", "chromium-browser"}) {
    if (std::string path = FindOnPath(name); !path.empty()) return path;
  }
  return std::string();
}

// The inode tells a file replaced by a rename from the old one even if their times agree. A path
// that cannot be read gives an empty Stamp.
Stamp StampOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return Stamp{static_cast<unsigned long long>(st.st_ino), st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

// Takes the first bracketed text and splits it at the bars: "x [ok|3] y" gives "ok" and "3".
// Without brackets the result is empty.
std::vector<std::string> ProbeResults(const std::string& dump) {
  std::vector<std::string> results;
  std::smatch match;
  if (!std::regex_search(dump, match, std::regex(R"(\[([^\]]*)\])"))) return results;
  std::stringstream items(match[1].str());
  for (std::string item; std::getline(items, item, '|');) results.push_back(item);
  return results;
}

CliResult RunChromium(const std::string& chromium, const std::vector<std::string>& args, const std::string& page,
                      const std::string& scratch, int seconds) {
  static int profiles = 0;
  std::vector<std::string> all = {"--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                                  "--disable-background-networking", "--disable-component-update", "--disable-sync",
                                  "--user-data-dir=" + scratch + "/chromium-profile-" + std::to_string(++profiles),
                                  "--allow-file-access-from-files"};
  // Chromium refuses to start as root with its sandbox on, as in many containers.
  if (::geteuid() == 0) all.push_back("--no-sandbox");
  all.insert(all.end(), args.begin(), args.end());
  all.push_back("file://" + page);
  return RunProgram(chromium, all, scratch, seconds);
}

// Looks at one level only; a subfolder counts as an entry under its name. A missing folder throws.
std::map<std::string, std::string> FolderContents(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    files[name] = ComparableBytes(name, ReadFileText(entry.path()));
  }
  return files;
}

// The variable is set in the test's own process, and the children started later inherit it, so
// their settings folder is the scratch folder and not the user's.
void CliTest::SetUp() {
  setenv("XDG_CONFIG_HOME", m_scratch.Path().c_str(), 1);
  AfxSetAppTitle("Glimmerdex");
  // The PNM writer's option dialog takes its settings as they come.
  for (UINT id = 5000; id <= 5010; ++id) m_host.OnDialog(id, [](CWindowDriver& dialog) { dialog.Ok(); });
  ASSERT_TRUE(fs::exists(CliPath())) << CliPath();
}
void CliTest::TearDown() { unsetenv("XDG_CONFIG_HOME"); }

std::string CliTest::Folder(const char* name) {
  const std::string folder = m_scratch.Path() + "/" + name;
  fs::create_directories(folder);
  return folder;
}
// Red, green and blue bytes aside, the three channels are a ramp across, a ramp down and a fine
// pattern, so the picture has smooth and busy parts. At width 40, x = 20 gives 127 and the last
// column 248, so the ramps stay within a byte. A failed write is reported, but the path is
// returned all the same.
std::string CliTest::MakePicture(const std::string& folder, const std::string& name, int width, int height) {
  auto* pict = new CPxPict;
  pict->Create(width, height, 24, PictTypeRgb);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      unsigned char* p = pict->GetLineArray()[y] + 3 * x;
      p[0] = static_cast<unsigned char>(x * 255 / width);
      p[1] = static_cast<unsigned char>(y * 255 / height);
      p[2] = static_cast<unsigned char>((x ^ y) & 0xFF);
    }
  }
  CPxImage image;
  image.SetPict(pict);
  const std::string path = folder + "/" + name;
  EXPECT_EQ(image.WriteFile(FromNativeName(path)), 1) << path;
  return path;
}
std::vector<std::string> CliTest::MakeSources(const std::string& folder, int count, bool withBroken) {
  const char* extensions[] = {"bmp", "png", "jpg", "jpeg", "ppm", "tif", "pcx"};
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i) {
    const std::string name = "p" + std::to_string(i) + "." + extensions[i % 7];
    // The sizes cycle through 11 widths from 30 to 400 and 6 heights from 20 to 85. Picture 3 is
    // p3.jpeg, 178 by 59.
    paths.push_back(MakePicture(folder, name, 30 + 37 * ((i * 5) % 11), 20 + 13 * (i % 6)));
    // The broken file comes right after the middle picture, so good ones precede it and, from
    // three pictures up, follow it. It is extra: the list then has count + 1 paths. It starts with
    // the PNG signature, so only reading further shows that it is no picture.
    if (withBroken && i == count / 2) {
      paths.push_back(folder + "/broken.png");
      std::ofstream(paths.back(), std::ios::binary) << "\x89PNG\r\n\x1a\n-not-a-picture";
    }
  }
  return paths;
}

// Walks the catalog from its first page inside the browser, following links, images and srcset
// candidates. The script skips addresses it has seen, with the part after "#" cut off, so pages
// that link to each other do not loop. Pages give their text, other files their size, and what
// cannot be loaded gives -1.
Reached BrowseCatalog(const std::string& chromium, const std::string& firstPage, const std::string& scratch) {
  const std::string probe = scratch + "/probe.html";
  std::ofstream(probe) << "<!DOCTYPE html><html><body><pre id=\"result\">pending</pre><script>\n"
                       << "const first = " << "\"file://" << firstPage << "\";\n"
                       << R"(
function get(url, type) {
  return new Promise(function (resolve) {
    const request = new XMLHttpRequest();
    request.responseType = type;
    request.onload = function () { resolve(request.response); };
    request.onerror = function () { resolve(null); };
    request.open("GET", url);
    request.send();
  });
}
async function main() {
  const out = [];
  const seen = new Set();
  const queue = [first];
  while (queue.length) {
    const url = queue.shift().split("#")[0];
    if (seen.has(url)) continue;
    seen.add(url);
    if (/\.html$/.test(url)) {
      const page = await get(url, "document");
      if (!page || !page.body) { out.push("FILE -1 " + url); continue; }
      out.push("TEXT " + page.body.textContent.replace(/\s+/g, " "));
      page.querySelectorAll("img[alt]").forEach(function (i) { out.push("TEXT " + i.alt); });
      page.querySelectorAll("a[href], img[src]").forEach(function (e) { queue.push(e.href || e.src); });
      page.querySelectorAll("img[srcset]").forEach(function (i) {
        i.getAttribute("srcset").split(",").forEach(function (candidate) {
          const link = candidate.trim().split(/\s+/)[0];
          if (link) queue.push(new URL(link, url).href);
        });
      });
    } else {
      const data = await get(url, "arraybuffer");
      out.push("FILE " + (data ? data.byteLength : -1) + " " + url);
    }
  }
  document.getElementById("result").textContent = "[[" + out.join("\n") + "]]";
}
main();
</script></body></html>
)";
  // The budget is in virtual milliseconds: the browser lets the script's requests go on before it
  // dumps the document.
  const CliResult run = RunChromium(chromium, {"--virtual-time-budget=60000", "--dump-dom"}, probe, scratch);
  EXPECT_EQ(run.status, 0) << run.err;
  Reached reached;
  // The dump also holds the script, whose source contains "[[" too. The result element stands
  // before the script, so a finished walk is found first.
  const size_t start = run.out.find("[[");
  const size_t end = run.out.find("]]");
  EXPECT_NE(start, std::string::npos) << run.out;
  if (start == std::string::npos || end == std::string::npos) return reached;
  for (const std::string& line : Lines(run.out.substr(start + 2, end - start - 2))) {
    if (line.rfind("TEXT ", 0) == 0) reached.text += line.substr(5) + "\n";
    std::smatch match;
    if (std::regex_match(line, match, std::regex("FILE (-?\\d+) file://(.*)"))) {
      reached.files[PercentDecode(match[2].str())] = std::stoll(match[1].str());
    }
  }
  return reached;
}
