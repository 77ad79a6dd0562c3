#include "tests/glimmerdex/cli/CliTestSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "pixora/image/PxImage.h"
#include "platform/files/NativeName.h"
#include "platform/ui/MessageBox.h"

extern char** environ;

namespace fs = std::filesystem;

std::string CliPath() {
  if (const char* path = std::getenv("GX_CLI")) return path;
  char self[PATH_MAX] = {};
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "glimmerdex-cli";
  return (fs::path(std::string(self, static_cast<size_t>(n))).parent_path().parent_path() / "glimmerdex" /
          "glimmerdex-cli")
      .string();
}

std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

CliResult RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& scratch,
                     int seconds) {
  const std::string out = scratch + "/cli.out";
  const std::string err = scratch + "/cli.err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  CliResult result;
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    const std::time_t deadline = std::time(nullptr) + seconds;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::time(nullptr) > deadline) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        result.timedOut = true;
        break;
      }
      ::usleep(10000);
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  result.out = ReadFileText(out);
  result.err = ReadFileText(err);
  return result;
}

CliResult RunCli(const std::vector<std::string>& args, const std::string& scratch, int seconds) {
  return RunProgram(CliPath(), args, scratch, seconds);
}

std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const fs::path candidate = fs::path(folder.empty() ? "." : folder) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return std::string();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Chromium() {
  if (const char* path = std::getenv("GX_CHROMIUM")) return path;
  for (const char* name : {"chromium", "chromium-browser"}) {
    if (std::string path = FindOnPath(name); !path.empty()) return path;
  }
  return std::string();
}

CliResult RunChromium(const std::string& chromium, const std::vector<std::string>& args, const std::string& page,
                      const std::string& scratch, int seconds) {
  static int profiles = 0;
  std::vector<std::string> all = {"--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                                  "--disable-background-networking", "--disable-component-update", "--disable-sync",
                                  "--user-data-dir=" + scratch + "/chromium-profile-" + std::to_string(++profiles),
                                  "--allow-file-access-from-files"};
  if (::geteuid() == 0) all.push_back("--no-sandbox");
  all.insert(all.end(), args.begin(), args.end());
  all.push_back("file://" + page);
  return RunProgram(chromium, all, scratch, seconds);
}

std::map<std::string, std::string> FolderContents(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    files[name] = ComparableBytes(name, ReadFileText(entry.path()));
  }
  return files;
}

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
    paths.push_back(MakePicture(folder, name, 30 + 37 * ((i * 5) % 11), 20 + 13 * (i % 6)));
    if (withBroken && i == count / 2) {
      paths.push_back(folder + "/broken.png");
      std::ofstream(paths.back(), std::ios::binary) << "\x89PNG\r\n\x1a\n-not-a-picture";
    }
  }
  return paths;
}

