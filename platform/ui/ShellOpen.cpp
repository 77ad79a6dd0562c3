/*
 * Starts xdg-open on a file as a child process and hands its process id to a detached thread that
 * waits for it, so the caller normally returns at once.
 */
#include "platform/ui/ShellOpen.h"

#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "platform/files/FileException.h"
#include "platform/files/NativeName.h"

extern char** environ;

namespace {
void* ReapChild(void* arg) {
  const pid_t pid = static_cast<pid_t>(reinterpret_cast<std::intptr_t>(arg));
  int status = 0;
  // A signal can interrupt the wait with EINTR, and only then is it repeated.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return nullptr;
}
}  // namespace

BOOL SpawnShellOpen(const CString& path) {
  if (path.IsEmpty()) return FALSE;
  std::string native;
  try {
    native = ToNativeName(path);
  } catch (const CFileException&) {
    return FALSE;
  }
  if (native[0] == '-') native = "./" + native;
  char program[] = "xdg-open";
  char* argv[] = {program, native.data(), nullptr};
  pid_t pid = 0;
  // The error comes back as the return value. TRUE later on means only that the process started,
  // not that the file was opened.
  if (::posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return FALSE;
  pthread_t reaper;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  if (pthread_create(&reaper, &attributes, ReapChild, reinterpret_cast<void*>(static_cast<std::intptr_t>(pid))) != 0) {
    // No thread for the wait: wait here rather than leave a zombie.
    ReapChild(reinterpret_cast<void*>(static_cast<std::intptr_t>(pid)));
  }
  pthread_attr_destroy(&attributes);
  return TRUE;
}
