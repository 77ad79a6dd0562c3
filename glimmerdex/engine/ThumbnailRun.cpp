#include "glimmerdex/engine/ThumbnailRun.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "glimmerdex/engine/ImageFile.h"
#include "glimmerdex/engine/ImageFileSource.h"
#include "glimmerdex/engine/MakeThumbnail.h"
#include "glimmerdex/engine/MemoryBudget.h"
#include "glimmerdex/engine/RunRows.h"
#include "pixora/image/PxImage.h"
#include "platform/files/FileSystem.h"
#include "platform/ui/UiHost.h"
#include "utilora/PxFileNameSplit.h"

namespace {
const char kStopped[] = "縮小画像の作成が中止されました。";

// How often the run asks its observer while it waits for a worker (the
// duration types come with <condition_variable>; <chrono> itself does not
// build with the Shift-JIS execution character set).
constexpr std::chrono::milliseconds kPollInterval(50);

// ---- boxes ---------------------------------------------------------------------

// The boxes a worker shows while it handles one row, kept to be shown
// when the row's turn comes.
thread_local std::vector<WorkerBox>* t_rowBoxes = nullptr;

// Installed for the whole run: a box from a worker is kept for its row and
// answered at once; everything else goes to the host that was installed
// before, and the boxes shown on the run's thread are counted.
class CRunBoxHost : public CUiHost {
 public:
  explicit CRunBoxHost(int workerAnswer) : m_shown(UiHost()), m_workerAnswer(workerAnswer) {
    m_previous = SetUiHost(this);
  }
  ~CRunBoxHost() override { SetUiHost(m_previous); }
  CRunBoxHost(const CRunBoxHost&) = delete;
  CRunBoxHost& operator=(const CRunBoxHost&) = delete;

  // The failures shown on the run's thread so far: the boxes with an OK
  // button alone. A question is no failure by itself: what a No stops
  // shows its own failure or leaves its row unwritten.
  size_t FailuresShown() const { return m_failuresShown; }

  int MessageBox(const CString& text, const CString& caption, UINT flags) override {
    if (!t_rowBoxes) {
      if ((flags & MB_TYPEMASK) == MB_OK) ++m_failuresShown;
      return m_shown.MessageBox(text, caption, flags);
    }
    const UINT type = flags & MB_TYPEMASK;
    const bool question = type == MB_YESNO || type == MB_YESNOCANCEL;
    WorkerBox box{text, caption, flags, question ? m_workerAnswer : DefaultBoxAnswer(flags)};
    t_rowBoxes->push_back(box);
    return box.answer;
  }
  void NodeChanged(WndNode& node, UiChange change) override { m_shown.NodeChanged(node, change); }
  void RunModalLoop(CWnd& window) override { m_shown.RunModalLoop(window); }
  void EndModalLoop(CWnd& window) override { m_shown.EndModalLoop(window); }
  void CollectEvents() override { m_shown.CollectEvents(); }
  int RunApplication(CWinApp& app) override { return m_shown.RunApplication(app); }
  void QuitApplication(int exitCode) override { m_shown.QuitApplication(exitCode); }
  void RequestIdle() override { m_shown.RequestIdle(); }
  bool ChooseFiles(CFileDialog& dialog, const FileChooserRequest& request, FileChooserResult& result) override {
    return m_shown.ChooseFiles(dialog, request, result);
  }
  bool ChooseFolder(const FolderChooserRequest& request, CString& folder) override {
    return m_shown.ChooseFolder(request, folder);
  }
  bool ChooseColour(COLORREF& colour) override { return m_shown.ChooseColour(colour); }
  void SetBusyCursor(bool busy) override { m_shown.SetBusyCursor(busy); }
  bool ShellOpen(const CString& path) override { return m_shown.ShellOpen(path); }
  CString ToolkitNotice() override { return m_shown.ToolkitNotice(); }
  CSize DialogBaseUnits(const CFont& font) override { return m_shown.DialogBaseUnits(font); }
  CSize MeasureText(const CFont& font, const CString& text) override { return m_shown.MeasureText(font, text); }
  CFont MessageFont() override { return m_shown.MessageFont(); }
  int SystemMetric(int index) override { return m_shown.SystemMetric(index); }
  COLORREF SysColour(int index) override { return m_shown.SysColour(index); }
  CRect ScreenRect() override { return m_shown.ScreenRect(); }
  int TabStripHeight(const CFont& font) override { return m_shown.TabStripHeight(font); }

 private:
  CUiHost& m_shown;
  int m_workerAnswer;
  CUiHost* m_previous = nullptr;
  size_t m_failuresShown = 0;
};

// ---- the memory between rows ------------------------------------------------------

// What reading a picture takes (a progressive JPEG's coefficients are tens
// of megabytes) comes from the heap for blocks below 32 MiB, and memory
// freed there serves the next picture: it is neither given back nor faulted
// in again, so that a run holds about its largest picture's need. Larger
// blocks are mapped and unmapped on their own. The allocator's own rule
// starts by mapping every block above 128 KiB and raises that limit (and
// the one for giving the heap's top back) as blocks are freed, so a run of
// photographs of many sizes would grow a heap out of each size in turn.
// Set for the whole process, once.
void KeepPictureMemoryForTheNextPicture() {
  static const bool set = [] {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    return true;
  }();
  static_cast<void>(set);
}

// ---- which rows may run at once ---------------------------------------------------

// Rows share a file when it is read or written by both: a file that is one
// row's source and another's thumbnail or copy, two rows writing one name,
// or one source listed twice. Files are compared by their folder's identity
// and name, and by their own identity where they exist, so that different
// spellings of one file count as one. Rows linked by shared files, however
// indirectly, form a chain: its rows are made one after the other in list
// order, each once the one before it is finished; the chains run at once.
class CRowChains {
 public:
  explicit CRowChains(int rows) : m_parent(static_cast<size_t>(rows)) {
    for (int row = 0; row < rows; ++row) m_parent[static_cast<size_t>(row)] = row;
  }

  void Claim(const CString& path, int row) {
    const CPxFileNameSplit split(path);
    ULONGLONG device = 0;
    ULONGLONG inode = 0;
    std::string nameKey = "path:" + path.Str();
    if (GetFileIdentity(split.GetDir(), device, inode)) {
      nameKey = "name:" + std::to_string(device) + ":" + std::to_string(inode) + "/" + split.GetFileName().Str();
    }
    ClaimKey(nameKey, row);
    if (GetFileIdentity(path, device, inode)) ClaimKey("file:" + std::to_string(device) + ":" + std::to_string(inode), row);
  }

  // For each row, the row before it in its chain, or -1.
  std::vector<int> Predecessors() {
    std::vector<int> previous(m_parent.size(), -1);
    std::map<int, int> last;  // chain -> its latest row so far
    for (int row = 0; row < static_cast<int>(m_parent.size()); ++row) {
      const auto [it, added] = last.emplace(Find(row), row);
      if (!added) {
        previous[static_cast<size_t>(row)] = it->second;
        it->second = row;
      }
    }
    return previous;
  }

 private:
  void ClaimKey(const std::string& key, int row) {
    const auto [it, added] = m_owner.emplace(key, row);
    if (!added) m_parent[static_cast<size_t>(Find(row))] = Find(it->second);
  }
  int Find(int row) {
    while (m_parent[static_cast<size_t>(row)] != row) {
      m_parent[static_cast<size_t>(row)] = m_parent[static_cast<size_t>(m_parent[static_cast<size_t>(row)])];
      row = m_parent[static_cast<size_t>(row)];
    }
    return row;
  }

  std::map<std::string, int> m_owner;
  std::vector<int> m_parent;
};

std::vector<int> ChainPredecessors(const CRunRows& rows, int count) {
  CRowChains chains(count);
  for (int row = 0; row < count; ++row) {
    for (const CString& file : rows.FilesOf(row)) chains.Claim(file, row);
  }
  return chains.Predecessors();
}

// ---- the thumbnail maker's rows ---------------------------------------------------

// Each row's thumbnail under the names the maker's BeginRun settles.
class CThumbnailRows : public CRunRows {
 public:
  CThumbnailRows(CMakeThumbnail& maker, CImageFileSource& list) : m_maker(maker), m_list(list) {}

  void BeginRun() override { m_maker.BeginRun(&m_list); }
  std::vector<CString> FilesOf(int row) const override {
    std::vector<CString> files = {Entry(row).path, Names(row).result};
    if (!Names(row).copy.IsEmpty()) files.push_back(Names(row).copy);
    return files;
  }
  unsigned long long MemoryNeed(int row) const override { return m_maker.MemoryNeed(Entry(row)); }
  bool MakeRow(CPxImage& image, int row, const std::function<void()>& betweenSteps) const override {
    return m_maker.ReduceAndWrite(image, Entry(row), Names(row).result, betweenSteps);
  }
  void FinishRow(int row) override { m_maker.Finish(Entry(row), Names(row)); }
  CString StoppedText() const override { return kStopped; }

 private:
  CImageFile& Entry(int row) const { return *m_list.GetEntry(row); }
  const RunRowNames& Names(int row) const { return m_maker.Names()[static_cast<size_t>(row)]; }

  CMakeThumbnail& m_maker;
  CImageFileSource& m_list;
};

// ---- the run --------------------------------------------------------------------

struct RowOutcome {
  bool done = false;
  bool written = false;
  std::vector<WorkerBox> boxes;
  std::exception_ptr stop;
};

class CRowRun {
 public:
  CRowRun(CRunRows& rows, CImageFileSource& list, CThumbnailRunObserver& observer, const ThumbnailRunOptions& options)
      : m_rows(rows), m_list(list), m_observer(observer), m_options(options), m_boxes(options.workerAnswer) {}
  CRowRun(const CRowRun&) = delete;
  CRowRun& operator=(const CRowRun&) = delete;

  int Run() {
    m_rows.BeginRun();
    const int count = m_list.GetEntryCount();
    const int jobs = std::min(m_options.jobs, count);
    if (jobs > 1) return RunParallel(jobs);
    return RunSequential();
  }

 private:
  CImageFile& Entry(int row) const { return *m_list.GetEntry(row); }
  [[noreturn]] void ThrowStopped() const { throw m_rows.StoppedText(); }

  // On the run's thread: asks the observer, and once it said stop, every
  // worker stops at its next check.
  bool StopNow() {
    if (!m_stop && m_observer.StopRequested()) {
      m_stop = true;
      if (m_budget) m_budget->Close();
    }
    return m_stop;
  }

  int RunSequential() {
    CPxImage image;
    const int count = m_list.GetEntryCount();
    auto checkStop = [this] {
      if (StopNow()) ThrowStopped();
    };
    for (int row = 0; row < count; ++row) {
      m_observer.RowStarted(row, count, Entry(row).fileName);
      checkStop();
      const size_t shown = m_boxes.FailuresShown();
      if (!m_rows.MakeRow(image, row, checkStop)) {
        ++m_failed;
        continue;
      }
      Finish(row, m_boxes.FailuresShown() != shown);
    }
    return m_failed;
  }

  int RunParallel(int jobs) {
    const int count = m_list.GetEntryCount();
    m_outcomes.assign(static_cast<size_t>(count), RowOutcome{});
    PlanRows();
    m_stopRow = count;
    m_budget = std::make_unique<CMemoryBudget>(m_options.memoryBudget, jobs);
    CWorkers workers(*this, jobs);
    for (int row = 0; row < count; ++row) {
      m_observer.RowStarted(row, count, Entry(row).fileName);
      // A row the workers made ahead is not finished once the user asked
      // to stop: the run ends where the stop came, as with one worker.
      if (StopNow()) ThrowStopped();
      RowOutcome outcome = WaitFor(row);
      for (const WorkerBox& box : outcome.boxes) m_observer.ShowWorkerBox(box);
      if (outcome.stop) std::rethrow_exception(outcome.stop);
      if (outcome.written) {
        Finish(row, std::any_of(outcome.boxes.begin(), outcome.boxes.end(),
                                [](const WorkerBox& box) { return (box.flags & MB_TYPEMASK) == MB_OK; }));
      } else {
        ++m_failed;
      }
      // The next row of its chain may start: this one's files are settled.
      MakeReady(m_next[static_cast<size_t>(row)]);
    }
    return m_failed;
  }

  // The order the workers take the rows in, and the chains of rows that
  // share files: a chain's first row is ready at once, each later one when
  // the row before it is finished.
  void PlanRows() {
    const std::vector<int> order = LargestFirst();
    const int count = m_list.GetEntryCount();
    m_rank.assign(static_cast<size_t>(count), 0);
    for (int rank = 0; rank < count; ++rank) m_rank[static_cast<size_t>(order[static_cast<size_t>(rank)])] = rank;
    const std::vector<int> previous = ChainPredecessors(m_rows, count);
    m_next.assign(static_cast<size_t>(count), -1);
    for (int row = 0; row < count; ++row) {
      const int before = previous[static_cast<size_t>(row)];
      if (before >= 0) {
        m_next[static_cast<size_t>(before)] = row;
      } else {
        m_ready.emplace(m_rank[static_cast<size_t>(row)], row);
      }
    }
  }

  void MakeReady(int row) {
    if (row < 0) return;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_ready.emplace(m_rank[static_cast<size_t>(row)], row);
    }
    m_rowReady.notify_one();
  }

  // The ready row of the highest rank, waiting for one; -1 once every row
  // was taken or the run is over.
  int TakeRow() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_rowReady.wait(lock, [this] { return m_leaving || !m_ready.empty() || m_taken == m_list.GetEntryCount(); });
    if (m_leaving || m_ready.empty()) return -1;
    const int row = m_ready.begin()->second;
    m_ready.erase(m_ready.begin());
    ++m_taken;
    if (m_taken == m_list.GetEntryCount()) m_rowReady.notify_all();
    return row;
  }

  // The threads of a parallel run; leaving the scope (also by a throw)
  // lets the rows being made end and joins them.
  class CWorkers {
   public:
    CWorkers(CRowRun& run, int jobs) : m_run(run) {
      for (int i = 0; i < jobs; ++i) m_threads.emplace_back([this, i] { m_run.Work(i); });
    }
    ~CWorkers() {
      {
        std::lock_guard<std::mutex> lock(m_run.m_mutex);
        m_run.m_leaving = true;
      }
      m_run.m_rowReady.notify_all();
      m_run.m_budget->Close();
      for (std::thread& thread : m_threads) thread.join();
    }
    CWorkers(const CWorkers&) = delete;
    CWorkers& operator=(const CWorkers&) = delete;

   private:
    CRowRun& m_run;
    std::vector<std::thread> m_threads;
  };

  // Takes the ready rows largest picture first, so that no large picture
  // starts last and keeps the others waiting, each once its memory fits the
  // budget. Once a row has stopped the run, the rows after it in the list
  // are left: the run ends at the stopping row, and the rows before it are
  // made as usual.
  void Work(int worker) {
    CPxImage image;
    // The need is read from the header by the coder, which may show what
    // the read will show again; those boxes are dropped.
    std::vector<WorkerBox> dropped;
    auto giveUp = [&image] {
      image.Empty();
      CPxPict::FreeSpareMemory();
    };
    for (;;) {
      const int row = TakeRow();
      if (row < 0) break;
      RowOutcome outcome;
      if (row < m_stopRow) {
        t_rowBoxes = &dropped;
        const unsigned long long need = m_rows.MemoryNeed(row);
        t_rowBoxes = nullptr;
        dropped.clear();
        if (!m_budget->Admit(worker, need, giveUp)) {
          if (m_leaving) break;
          outcome.stop = std::make_exception_ptr(m_rows.StoppedText());
        } else {
          if (row < m_stopRow) MakeRow(image, row, outcome);
          // What the worker keeps until its next row is the picture memory
          // its thread holds for reuse.
          image.Empty();
          m_budget->Release(worker, CPxPict::SpareMemoryBytes());
        }
      }
      outcome.done = true;
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_outcomes[static_cast<size_t>(row)] = std::move(outcome);
      }
      m_rowDone.notify_all();
    }
    giveUp();
    m_budget->Release(worker, 0);
  }

  void MakeRow(CPxImage& image, int row, RowOutcome& outcome) {
    t_rowBoxes = &outcome.boxes;
    auto checkStop = [this] {
      if (m_stop) ThrowStopped();
    };
    try {
      checkStop();
      outcome.written = m_rows.MakeRow(image, row, checkStop);
    } catch (...) {
      outcome.stop = std::current_exception();
      LowerStopRow(row);
    }
    t_rowBoxes = nullptr;
  }

  void LowerStopRow(int row) {
    int stop = m_stopRow;
    while (row < stop && !m_stopRow.compare_exchange_weak(stop, row)) {
    }
  }

  // The rows by falling pixel count; list order among equals.
  std::vector<int> LargestFirst() const {
    std::vector<int> order(static_cast<size_t>(m_list.GetEntryCount()));
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    auto area = [this](int row) { return static_cast<long long>(Entry(row).size.cx) * Entry(row).size.cy; };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return area(a) > area(b); });
    return order;
  }

  // Waits for a worker to finish row, asking the observer now and then.
  RowOutcome WaitFor(int row) {
    std::unique_lock<std::mutex> lock(m_mutex);
    RowOutcome& outcome = m_outcomes[static_cast<size_t>(row)];
    while (!m_rowDone.wait_for(lock, kPollInterval, [&outcome] { return outcome.done; })) {
      lock.unlock();
      StopNow();
      lock.lock();
    }
    return std::move(outcome);
  }

  // A row whose copy or deletion shows a failure failed, and with
  // failureFailsRow one that showed any while it was made.
  void Finish(int row, bool failureWhileMade) {
    const size_t shown = m_boxes.FailuresShown();
    m_rows.FinishRow(row);
    if (m_boxes.FailuresShown() != shown || (failureWhileMade && m_options.failureFailsRow)) ++m_failed;
  }

  CRunRows& m_rows;
  CImageFileSource& m_list;
  CThumbnailRunObserver& m_observer;
  const ThumbnailRunOptions& m_options;
  CRunBoxHost m_boxes;
  int m_failed = 0;

  std::vector<RowOutcome> m_outcomes;
  std::mutex m_mutex;
  std::condition_variable m_rowDone;
  std::condition_variable m_rowReady;
  std::vector<int> m_rank;  // of each row in the order the workers take them
  std::vector<int> m_next;  // the row after each in its chain, or -1
  std::set<std::pair<int, int>> m_ready;  // rank and row of the rows that may start
  int m_taken = 0;
  std::atomic<int> m_stopRow{0};  // the first row in list order that stopped the run
  std::unique_ptr<CMemoryBudget> m_budget;  // of a parallel run
  std::atomic<bool> m_stop{false};     // the user asked to stop
  std::atomic<bool> m_leaving{false};  // the run is over: workers take no more rows
};
}  // namespace

int RunRows(CRunRows& rows, CImageFileSource& list, CThumbnailRunObserver& observer,
            const ThumbnailRunOptions& options) {
  KeepPictureMemoryForTheNextPicture();
  CRowRun run(rows, list, observer, options);
  return run.Run();
}

int MakeThumbnails(CMakeThumbnail& maker, CImageFileSource& list, CThumbnailRunObserver& observer,
                   const ThumbnailRunOptions& options) {
  CThumbnailRows rows(maker, list);
  return RunRows(rows, list, observer, options);
}
