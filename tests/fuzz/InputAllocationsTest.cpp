// The fuzz targets free all an input allocated before it returns, as
// libFuzzer's per-input leak check wants: every target (built in here under
// its own name) takes inputs of every format, each after an input that
// shows nothing, and the allocations and frees made during it are counted.
// Each target runs in a child process of its own, as it does under
// libFuzzer, with its own host and statics.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "pixora/coders/PxFormatTable.h"
#include "pixora/coders/PxPictCoder.h"
#include "tests/support/PictTestSupport.h"
#include "tests/support/WebpFixture.h"

#if defined(__SANITIZE_ADDRESS__)  // GCC
#define GX_COUNT_WITH_SANITIZER_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)  // clang
#define GX_COUNT_WITH_SANITIZER_HOOKS 1
#endif
#endif
#if defined(GX_COUNT_WITH_SANITIZER_HOOKS)
// The sanitizer runtime's hooks (GCC installs no header of its allocator
// interface).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onAllocation)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
#endif

namespace {

// Allocations and frees of the whole process while counting is on.
std::atomic<bool> g_counting{false};
std::atomic<long long> g_allocations{0};
std::atomic<long long> g_frees{0};

void CountAllocation(const void* block) {
  if (block && g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
}
void CountFree(const void* block) {
  if (block && g_counting.load(std::memory_order_relaxed)) g_frees.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

#if defined(GX_COUNT_WITH_SANITIZER_HOOKS)
// The sanitizer's allocator calls these, as it does libFuzzer's.
namespace {
void OnAllocation(const volatile void* block, size_t) { CountAllocation(const_cast<const void*>(block)); }
void OnFree(const volatile void* block) { CountFree(const_cast<const void*>(block)); }
[[maybe_unused]] const int kHooksInstalled = __sanitizer_install_malloc_and_free_hooks(OnAllocation, OnFree);
}  // namespace
#else
// Without a sanitizer the program's own malloc family stands in for the C
// library's (which the library allows) and counts on the way through;
// C++ allocation goes through malloc.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);

void* malloc(size_t size) {
  void* block = __libc_malloc(size);
  CountAllocation(block);
  return block;
}
void* calloc(size_t count, size_t size) {
  void* block = __libc_calloc(count, size);
  CountAllocation(block);
  return block;
}
void* realloc(void* block, size_t size) {
  if (!block) return malloc(size);
  if (size == 0) {
    free(block);
    return nullptr;
  }
  void* moved = __libc_realloc(block, size);
  if (moved) {
    CountFree(block);
    CountAllocation(moved);
  }
  return moved;
}
void* memalign(size_t alignment, size_t size) {
  void* block = __libc_memalign(alignment, size);
  CountAllocation(block);
  return block;
}
void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }
int posix_memalign(void** result, size_t alignment, size_t size) {
  void* block = memalign(alignment, size);
  if (!block) return 12;  // ENOMEM
  *result = block;
  return 0;
}
void* valloc(size_t size) { return memalign(4096, size); }
void* pvalloc(size_t size) { return memalign(4096, (size + 4095) / 4096 * 4096); }
void free(void* block) {
  CountFree(block);
  __libc_free(block);
}
}
#endif

// The entries of the fuzz targets, renamed <target>_input (tests/CMakeLists.txt).
#define GX_FUZZ_TARGET(name) extern "C" int name##_input(const uint8_t* data, size_t size);
#include "FuzzTargets.inc"
#undef GX_FUZZ_TARGET

namespace {

struct Target {
  const char* name;
  fuzz_input::Entry entry;
};

const std::vector<Target>& Targets() {
#define GX_FUZZ_TARGET(name) {#name, name##_input},
  static const std::vector<Target> targets = {
#include "FuzzTargets.inc"
  };
#undef GX_FUZZ_TARGET
  return targets;
}

struct Input {
  std::string name;
  Bytes bytes;
};

// A picture in every format that has a writer (its option dialogs
// answered OK), a WebP still and animation, a style text with a key it
// does not know, and each cut in half, which most readers warn of.
std::vector<Input> MakeInputs() {
  CHeadlessHost host;
  for (UINT dialog : {5000u, 5005u, 5010u}) host.OnDialog(dialog, [](CWindowDriver& d) { d.Ok(); });
  ScratchDir dir;
  std::vector<Input> inputs;
  // Each writer gets the first of these it stores.
  std::vector<std::unique_ptr<CPxPict>> picts;
  picts.push_back(MakePict(9, 7, 24, PictTypeRgb, [](int x, int y) {
    return static_cast<DWORD>((x * 40) << 16 | (y * 30) << 8 | ((x + y) * 20));
  }));
  picts.push_back(MakePict(9, 7, 8, PictTypeIndex, [](int x, int y) { return static_cast<DWORD>((x * 7 + y * 3) % 256); }));
  picts.push_back(MakePict(9, 7, 8, PictTypeGray, [](int x, int y) { return static_cast<DWORD>(x * 20 + y); }));
  picts.push_back(MakePict(9, 7, 1, PictTypeIndex, [](int x, int y) { return static_cast<DWORD>((x + y) % 2); }));
  for (const PxFormatRow& row : PxFormatRows()) {
    if (row.headerless || row.writtenLayouts == 0) continue;
    const CString path = dir.File((std::string("picture.") + row.extensions[0]).c_str());
    bool written = false;
    for (size_t i = 0; i < picts.size() && !written; ++i) {
      const std::unique_ptr<CPxPictCoder> coder(row.newCoder());
      written = ThrownText([&] { coder->Write(path, picts[i].get()); }).IsEmpty();
    }
    if (!written) ADD_FAILURE() << "no picture written as " << row.name;
    if (written) inputs.push_back({row.name, ReadFixture(path)});
  }
  inputs.push_back({"WebP", EncodeWebpLossless(WebpPattern(9, 7, 4), 9, 7, 4)});
  inputs.push_back({"animated WebP", MakeAnimatedWebp(9, 7)});
  inputs.push_back({"style", BytesOf("glimmerdex style file\r\nversion = 1.5\r\n[Colors]\r\nunknown=red\r\n[Nowhere]\r\n")});
  const size_t whole = inputs.size();
  for (size_t i = 0; i < whole; ++i) {
    Bytes half(inputs[i].bytes.begin(), inputs[i].bytes.begin() + static_cast<std::ptrdiff_t>(inputs[i].bytes.size() / 2));
    inputs.push_back({inputs[i].name + " cut in half", half});
  }
  return inputs;
}

// Allocations not freed by the time fn returned (negative: more frees).
template <typename F>
long long KeptBy(F&& fn) {
  g_allocations = 0;
  g_frees = 0;
  g_counting = true;
  fn();
  g_counting = false;
  return g_allocations - g_frees;
}

// In the child: every input through target after a quiet one; exits with
// 1 at the first that kept or freed more than its own, 0 when none did.
[[noreturn]] void RunEveryInput(const Target& target, const std::vector<Input>& inputs) {
  const uint8_t quiet[1] = {0};
  // The first inputs make the statics of the target and the libraries.
  for (int pass = 0; pass < 2; ++pass) {
    for (const Input& input : inputs) fuzz_input::RunInput(target.entry, input.bytes.data(), input.bytes.size());
  }
  for (const Input& input : inputs) {
    fuzz_input::RunInput(target.entry, quiet, sizeof quiet);
    const long long kept =
        KeptBy([&] { fuzz_input::RunInput(target.entry, input.bytes.data(), input.bytes.size()); });
    if (kept != 0) {
      std::fprintf(stderr, "%s: the %s input kept %lld allocations\n", target.name, input.name.c_str(), kept);
      std::_Exit(1);
    }
  }
  std::_Exit(0);
}

}  // namespace

// The counting itself sees an allocation that outlives the call.
TEST(FuzzInput, CountingSeesWhatACallKeeps) {
  static std::vector<std::unique_ptr<int>> kept;
  kept.reserve(1);
  EXPECT_EQ(KeptBy([] { kept.push_back(std::make_unique<int>(1)); }), 1);
  EXPECT_EQ(KeptBy([] { auto passing = std::make_unique<int>(2); }), 0);
  kept.clear();
}

TEST(FuzzInput, EveryTargetFreesWhatAnInputAllocated) {
  ASSERT_FALSE(Targets().empty());
  const std::vector<Input> inputs = MakeInputs();
  GTEST_FLAG_SET(death_test_style, "fast");
  for (const Target& target : Targets()) {
    SCOPED_TRACE(target.name);
    EXPECT_EXIT(RunEveryInput(target, inputs), testing::ExitedWithCode(0), "");
  }
}
