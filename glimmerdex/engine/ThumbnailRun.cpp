#include "glimmerdex/engine/ThumbnailRun.h"

#include <malloc.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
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
#include "glimmerdex/engine/WriteEach.h"
#include "pixora/core/PxRowSink.h"
#include "pixora/image/PxImage.h"
#include "platform/files/FileSystem.h"
#include "utilora/PxFileNameSplit.h"

namespace {
const char kStopped[] = "縮小画像の作成が中止されました。";

// How often the run asks its observer while it waits for a worker (the
// duration types come with <condition_variable>; <chrono> itself does not
// build with the Shift-JIS execution character set).
constexpr std::chrono::milliseconds kPollInterval(50);

// ---- messages --------------------------------------------------------------------

// The messages of a row made on the run's thread: shown as they come, the
// failures among them counted.
class CShownMessages : public CMessageSink {
 public:
  explicit CShownMessages(CThumbnailRunObserver& observer) : m_observer(observer) {}
  MessageAnswer Show(const RunMessage& message) override {
    if (message.IsFailure()) ++m_failures;
    return m_observer.ShowMessage(message);
  }
  int Failures() const { return m_failures; }

 private:
  CThumbnailRunObserver& m_observer;
  int m_failures = 0;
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

  // The identity of the file at a path, where it exists.
  struct FileIdentity {
    bool known = false;
    ULONGLONG device = 0;
    ULONGLONG inode = 0;
  };
  static FileIdentity IdentityOf(const CString& path) {
    FileIdentity identity;
    identity.known = GetFileIdentity(path, identity.device, identity.inode);
    return identity;
  }

  // The file at path, whose identity was asked before (IdentityOf), is
  // read or written by row.
  void Claim(const CString& path, const FileIdentity& identity, int row) {
    const CPxFileNameSplit split(path);
    const std::string& folder = FolderKey(split.GetDir());
    ClaimKey(folder.empty() ? "path:" + path.Str() : folder + "/" + split.GetFileName().Str(), row);
    if (identity.known) {
      ClaimKey("file:" + std::to_string(identity.device) + ":" + std::to_string(identity.inode), row);
    }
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

  // "name:device:inode" of a folder, empty where it cannot be known; each
  // folder asked once (most rows share a few).
  const std::string& FolderKey(const CString& folder) {
    const auto [it, added] = m_folderKeys.emplace(folder.Str(), std::string());
    ULONGLONG device = 0;
    ULONGLONG inode = 0;
    if (added && GetFileIdentity(folder, device, inode)) {
      it->second = "name:" + std::to_string(device) + ":" + std::to_string(inode);
    }
    return it->second;
  }

  std::map<std::string, int> m_owner;
  std::map<std::string, std::string> m_folderKeys;
  std::vector<int> m_parent;
};

std::vector<int> ChainPredecessors(const CImageFileSource& list, const std::vector<RunRowNames>& names, int jobs) {
  const int rows = list.GetEntryCount();
  // Each row's source, result and copy (an empty copy is none), taken here:
  // the list may be a window's, read on this thread only.
  constexpr size_t kFiles = 3;
  std::vector<std::array<const CString*, kFiles>> files(static_cast<size_t>(rows));
  for (int row = 0; row < rows; ++row) {
    const RunRowNames& own = names[static_cast<size_t>(row)];
    files[static_cast<size_t>(row)] = {&list.GetEntry(row)->path, &own.result, &own.copy};
  }
  // The files' identities are asked on the run's threads, many rows at
  // once: one status call per file, most of a large run's planning.
  std::vector<std::array<CRowChains::FileIdentity, kFiles>> identities(static_cast<size_t>(rows));
  WriteEach(rows, jobs, [&](int row) {
    for (size_t file = 0; file < kFiles; ++file) {
      const CString& path = *files[static_cast<size_t>(row)][file];
      if (!path.IsEmpty()) identities[static_cast<size_t>(row)][file] = CRowChains::IdentityOf(path);
    }
  });
  CRowChains chains(rows);
  for (int row = 0; row < rows; ++row) {
    const auto& own = files[static_cast<size_t>(row)];
    const auto& identity = identities[static_cast<size_t>(row)];
    chains.Claim(*own[0], identity[0], row);
    chains.Claim(*own[1], identity[1], row);
    if (!own[2]->IsEmpty()) chains.Claim(*own[2], identity[2], row);
  }
  return chains.Predecessors();
}

// ---- the run --------------------------------------------------------------------

// The thumbnail maker's own steps.
class CThumbnailSteps : public CRunRowSteps {
 public:
  explicit CThumbnailSteps(CMakeThumbnail& maker) : m_maker(maker) {}
  unsigned long long MemoryNeed(const CImageFile& entry) const override { return m_maker.MemoryNeed(entry); }
  bool Make(CPxImage& image, int row, const CImageFile& entry, const CString& path,
            const std::function<void()>& betweenSteps, CMessageSink& messages) const override {
    return m_maker.MakeRow(image, row, entry, path, betweenSteps, messages);
  }
  void Finish(int row, CImageFile& entry, const CString&, CMessageSink& messages) override {
    m_maker.Finish(entry, m_maker.Names()[static_cast<size_t>(row)], messages, row);
  }
  bool NeedsWork(const CImageFile& entry) const override { return !m_maker.KeepsThumbnail(entry); }
  void Keep(int row, CImageFile& entry, const CString&) override {
    m_maker.KeepResult(entry, m_maker.Names()[static_cast<size_t>(row)], row);
  }

 private:
  CMakeThumbnail& m_maker;
};

// A message of a worker that waits for its answer from the run's thread.
struct AskedMessage {
  RunMessage message;
  MessageAnswer answer = MessageAnswer::None;
  bool answered = false;
};

struct RowOutcome {
  bool done = false;
  bool written = false;
  std::vector<RunMessage> messages;  // answered at once, shown at the row's turn
  std::exception_ptr stop;
};

class CThumbnailRun {
 public:
  CThumbnailRun(CMakeThumbnail& maker, CRunRowSteps& steps, CImageFileSource& list,
                CThumbnailRunObserver& observer, const ThumbnailRunOptions& options)
      : m_maker(maker),
        m_steps(steps),
        m_list(list),
        m_observer(observer),
        m_options(options),
        m_stoppedText(options.stoppedText.IsEmpty() ? CString(kStopped) : options.stoppedText) {
    // The list may be a window's: the workers see its entries only.
    for (int row = 0; row < m_list.GetEntryCount(); ++row) m_entries.push_back(m_list.GetEntry(row));
  }
  CThumbnailRun(const CThumbnailRun&) = delete;
  CThumbnailRun& operator=(const CThumbnailRun&) = delete;

  int Run() {
    // The picture memory the run's thread keeps from one row to the next
    // is given back when the run ends, however it ends.
    struct SpareMemoryRelease {
      ~SpareMemoryRelease() { CPxPict::FreeSpareMemory(); }
    } release;
    m_maker.BeginRun(&m_list, m_options.jobs);
    for (int row = 0; row < Count(); ++row) {
      if (m_steps.NeedsWork(Entry(row))) m_working.push_back(row);
    }
    const int jobs = std::min(m_options.jobs, static_cast<int>(m_working.size()));
    try {
      return jobs > 1 ? RunParallel(jobs) : RunSequential();
    } catch (...) {
      // The catalog's manifest says which files the run left, also when it
      // was stopped: the rows done have their records, a moved picture is
      // the user's.
      try {
        m_maker.WriteManifest();
      } catch (const CString& text) {
        m_observer.ShowMessage(RunMessage{text});
      }
      throw;
    }
  }

 private:
  int Count() const { return static_cast<int>(m_entries.size()); }
  CImageFile& Entry(int row) const { return *m_entries[static_cast<size_t>(row)]; }
  // The name of the row's result, as BeginRun settled it.
  const CString& Result(int row) const { return m_maker.Names()[static_cast<size_t>(row)].result; }
  [[noreturn]] void ThrowStopped() const { throw m_stoppedText; }

  // On the run's thread: asks the observer, and once it said stop, every
  // worker stops at its next check and no message of theirs is shown.
  bool StopNow() {
    if (!m_stop && m_observer.StopRequested()) {
      m_stop = true;
      if (m_budget) m_budget->Close();
      AnswerEveryAskedMessage();
    }
    return m_stop;
  }

  // Runs work with the libraries' boxes going to messages.
  void Capture(CMessageSink& messages, const std::function<void()>& work) const {
    m_observer.LibraryMessages().Run(messages, work);
  }

  int RunSequential() {
    CPxImage image;
    image.SetStopFlag(&m_stop);
    const int count = Count();
    auto checkStop = [this] {
      if (StopNow()) ThrowStopped();
    };
    for (int row = 0; row < count; ++row) {
      m_observer.RowStarted(row, count, Entry(row).fileName);
      m_observer.ShowProgress(row, count, {Entry(row).fileName});
      checkStop();
      CShownMessages messages(m_observer);
      bool written = false;
      try {
        Capture(messages, [&] { written = m_steps.Make(image, row, Entry(row), Result(row), checkStop, messages); });
      } catch (const CPxStopped&) {
        ThrowStopped();
      }
      if (!written) {
        ++m_failed;
        m_observer.RowFailed(row);
        continue;
      }
      Finish(row, messages.Failures() != 0);
    }
    return m_failed;
  }

  int RunParallel(int jobs) {
    const int count = Count();
    // The rows with nothing to make are done as they are.
    m_outcomes.assign(static_cast<size_t>(count), RowOutcome{true, true, {}, nullptr});
    for (int row : m_working) m_outcomes[static_cast<size_t>(row)] = RowOutcome{};
    m_asked.assign(static_cast<size_t>(count), {});
    m_order = m_options.workersWaitForAnswers ? m_working : LargestFirst();
    PlanChains();
    m_stopRow = count;
    m_rowsOver = count - static_cast<int>(m_working.size());
    m_budget = std::make_unique<CMemoryBudget>(m_options.memoryBudget, jobs);
    CWorkers workers(*this, jobs);
    int waited = 0;  // the rows whose outcome was taken
    try {
      for (int row = 0; row < count; ++row) {
        m_observer.RowStarted(row, count, Entry(row).fileName);
        ShowProgress();
        // Once the user asked to stop, no row is finished any more: the
        // results the workers wrote ahead are kept as they are.
        if (StopNow()) ThrowStopped();
        RowOutcome outcome = WaitFor(row);
        waited = row + 1;
        for (const RunMessage& message : outcome.messages) m_observer.ShowMessage(message);
        if (outcome.stop) std::rethrow_exception(outcome.stop);
        if (outcome.written) {
          Finish(row, std::any_of(outcome.messages.begin(), outcome.messages.end(),
                                  [](const RunMessage& message) { return message.IsFailure(); }));
        } else {
          ++m_failed;
          m_observer.RowFailed(row);
        }
        // The next row of its chain may start: this one's files are settled.
        MakeReady(m_chainNext[static_cast<size_t>(row)]);
      }
    } catch (...) {
      workers.Join();
      KeepWrittenAhead(waited);
      throw;
    }
    return m_failed;
  }

  // After a stop, with the workers gone: every row from first on whose
  // result a worker wrote whole is kept (a row in progress has left
  // nothing), its messages shown; it is neither copied nor its source
  // deleted.
  void KeepWrittenAhead(int first) {
    for (int row = first; row < Count(); ++row) {
      const RowOutcome& outcome = m_outcomes[static_cast<size_t>(row)];
      if (m_rank[static_cast<size_t>(row)] < 0 || !outcome.done || !outcome.written) continue;
      for (const RunMessage& message : outcome.messages) m_observer.ShowMessage(message);
      m_steps.Keep(row, Entry(row), Result(row));
      m_observer.RowKept(row);
    }
  }

  // The chains of rows that share files: a chain's first row may be taken
  // at once, each later one once the row before it is finished.
  void PlanChains() {
    const int count = Count();
    m_rank.assign(static_cast<size_t>(count), -1);
    for (size_t rank = 0; rank < m_order.size(); ++rank) m_rank[static_cast<size_t>(m_order[rank])] = static_cast<int>(rank);
    const std::vector<int> previous = ChainPredecessors(m_list, m_maker.Names(), m_options.jobs);
    m_chainNext.assign(static_cast<size_t>(count), -1);
    m_takeable.assign(static_cast<size_t>(count), false);
    for (int row = 0; row < count; ++row) {
      const int before = previous[static_cast<size_t>(row)];
      if (before >= 0) {
        m_chainNext[static_cast<size_t>(before)] = row;
        // A row before it may write its source: its header is read again
        // in its turn.
        Entry(row).readMemory.known = false;
      } else {
        SetTakeable(row);
      }
    }
  }

  // With m_takeMutex held: the row may be taken, when it has anything to
  // make.
  void SetTakeable(int row) {
    const int rank = m_rank[static_cast<size_t>(row)];
    if (rank < 0) return;
    m_takeable[static_cast<size_t>(row)] = true;
    m_takeableRanks.insert(rank);
  }

  void MakeReady(int row) {
    if (row < 0) return;
    {
      std::lock_guard<std::mutex> lock(m_takeMutex);
      SetTakeable(row);
    }
    m_takeReady.notify_all();
  }

  // With m_takeMutex held by lock: the rank of the next row to take,
  // waiting for it; -1 once every row was taken or the run is over.
  // Workers that wait for their messages' answers take the rows strictly in
  // the run's order, so that the row whose turn it is never waits for a
  // worker held by a later row; the others take the first that may start.
  int TakeRank(std::unique_lock<std::mutex>& lock) {
    const int count = static_cast<int>(m_order.size());
    for (;;) {
      if (m_leaving || m_taken == count) return -1;
      if (m_options.workersWaitForAnswers) {
        if (m_takeable[static_cast<size_t>(m_order[static_cast<size_t>(m_next)])]) {
          m_takeableRanks.erase(m_next);
          ++m_taken;
          return m_next++;
        }
      } else if (!m_takeableRanks.empty()) {
        const int rank = *m_takeableRanks.begin();
        m_takeableRanks.erase(m_takeableRanks.begin());
        ++m_taken;
        return rank;
      }
      m_takeReady.wait(lock);
    }
  }

  // The threads of a parallel run; Join, or leaving the scope (also by a
  // throw), lets the rows being made end, their waiting messages answered
  // unasked, and joins them.
  class CWorkers {
   public:
    CWorkers(CThumbnailRun& run, int jobs) : m_run(run) {
      for (int i = 0; i < jobs; ++i) m_threads.emplace_back([this, i] { m_run.Work(i); });
    }
    ~CWorkers() { Join(); }
    void Join() {
      {
        std::lock_guard<std::mutex> lock(m_run.m_takeMutex);
        m_run.m_leaving = true;
      }
      m_run.m_takeReady.notify_all();
      m_run.m_budget->Close();
      m_run.AnswerEveryAskedMessage();
      for (std::thread& thread : m_threads) thread.join();
      m_threads.clear();
    }
    CWorkers(const CWorkers&) = delete;
    CWorkers& operator=(const CWorkers&) = delete;

   private:
    CThumbnailRun& m_run;
    std::vector<std::thread> m_threads;
  };

  // The messages of the row a worker makes.
  class CRowMessages : public CMessageSink {
   public:
    CRowMessages(CThumbnailRun& run, int row, RowOutcome& outcome) : m_run(run), m_row(row), m_outcome(outcome) {}
    MessageAnswer Show(const RunMessage& message) override { return m_run.OnWorkerMessage(m_row, m_outcome, message); }

   private:
    CThumbnailRun& m_run;
    int m_row;
    RowOutcome& m_outcome;
  };

  // Takes the rows in the run's order, each once its memory fits the
  // budget; the budget admits them in turn (see below). Once a
  // row has stopped the run, the rows after it in the list are left: the
  // run ends at the stopping row, and the rows before it are made as
  // usual.
  void Work(int worker) {
    CPxImage image;
    // A stop ends the read of the row being made at its next batch of rows.
    image.SetStopFlag(&m_stop);
    // The need is read from the header by the coder, which may show what
    // the read will show again; those messages are dropped.
    auto giveUp = [&image] {
      image.Empty();
      CPxPict::FreeSpareMemory();
    };
    for (;;) {
      int row = 0;
      bool make = false;
      unsigned long long turn = 0;
      {
        std::unique_lock<std::mutex> lock(m_takeMutex);
        const int rank = TakeRank(lock);
        if (rank < 0) break;
        row = m_order[static_cast<size_t>(rank)];
        make = row < m_stopRow;
        // Workers that wait for their boxes' answers are admitted in the
        // order they took their rows, so that a later row never holds the
        // memory the row whose turn it is waits for. The others are
        // admitted as they learn their rows' needs: one slow to read its
        // header keeps no other waiting.
        if (make && m_options.workersWaitForAnswers) turn = m_budget->TakeTurn();
      }
      RowOutcome outcome;
      if (make) {
        unsigned long long need = 0;
        {
          CKeptMessages dropped(m_options.workerAnswer);
          Capture(dropped, [&] { need = m_steps.MemoryNeed(Entry(row)); });
        }
        const bool admitted = m_options.workersWaitForAnswers ? m_budget->Admit(worker, turn, need, giveUp)
                                                              : m_budget->Admit(worker, need, giveUp);
        if (!admitted) {
          if (m_leaving) break;
          outcome.stop = std::make_exception_ptr(m_stoppedText);
        } else {
          if (row < m_stopRow) {
            SetMaking(row, true);
            MakeRow(image, row, outcome);
          }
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
        m_making.erase(row);
        ++m_rowsOver;
        ++m_progressChanges;
      }
      m_rowDone.notify_all();
    }
    giveUp();
    m_budget->Release(worker, 0);
  }

  // On a worker: row is being made from now on.
  void SetMaking(int row, bool making) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (making) m_making.insert(row);
      ++m_progressChanges;
    }
    m_rowDone.notify_all();
  }

  // On the run's thread: the rows over and those being made, when they
  // changed since they were last shown.
  void ShowProgress() {
    std::vector<CString> names;
    int over = 0;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_progressChanges == m_progressShown) return;
      m_progressShown = m_progressChanges;
      over = m_rowsOver;
      for (const int row : m_making) names.push_back(Entry(row).fileName);
    }
    m_observer.ShowProgress(over, Count(), names);
  }

  void MakeRow(CPxImage& image, int row, RowOutcome& outcome) {
    CRowMessages messages(*this, row, outcome);
    auto checkStop = [this] {
      if (m_stop) ThrowStopped();
    };
    try {
      checkStop();
      Capture(messages, [&] {
        outcome.written = m_steps.Make(image, row, Entry(row), Result(row), checkStop, messages);
      });
    } catch (const CPxStopped&) {
      // The read gave the row up for the user's stop: nothing of it is left.
      outcome.stop = std::make_exception_ptr(m_stoppedText);
      LowerStopRow(row);
    } catch (...) {
      outcome.stop = std::current_exception();
      LowerStopRow(row);
    }
  }

  // On a worker: a message of row. Kept for the row's turn and answered at
  // once, or handed to the run's thread, the worker waiting for the
  // answer; once the run stops or ends no one is asked.
  MessageAnswer OnWorkerMessage(int row, RowOutcome& outcome, RunMessage message) {
    if (!m_options.workersWaitForAnswers) {
      message.answer = AnswerUnasked(message, m_options.workerAnswer);
      outcome.messages.push_back(message);
      return message.answer;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_stop || m_leaving) return AnswerUnasked(message, MessageAnswer::No);
    AskedMessage asked{message};
    m_asked[static_cast<size_t>(row)].push_back(&asked);
    m_rowDone.notify_all();
    m_answered.wait(lock, [&asked] { return asked.answered; });
    return asked.answer;
  }

  // Every message still waiting is answered unasked: No to a question.
  void AnswerEveryAskedMessage() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (std::deque<AskedMessage*>& asked : m_asked) {
      for (AskedMessage* waiting : asked) {
        waiting->answer = AnswerUnasked(waiting->message, MessageAnswer::No);
        waiting->answered = true;
      }
      asked.clear();
    }
    m_answered.notify_all();
  }

  void LowerStopRow(int row) {
    int stop = m_stopRow;
    while (row < stop && !m_stopRow.compare_exchange_weak(stop, row)) {
    }
  }

  // The rows to make by falling pixel count, so that no large picture
  // starts last and keeps the others waiting; list order among equals.
  std::vector<int> LargestFirst() const {
    std::vector<int> order = m_working;
    auto area = [this](int row) { return static_cast<long long>(Entry(row).size.cx) * Entry(row).size.cy; };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return area(a) > area(b); });
    return order;
  }

  // Waits for a worker to finish row, showing the messages it asks on the
  // way and asking the observer now and then.
  RowOutcome WaitFor(int row) {
    std::unique_lock<std::mutex> lock(m_mutex);
    RowOutcome& outcome = m_outcomes[static_cast<size_t>(row)];
    std::deque<AskedMessage*>& asked = m_asked[static_cast<size_t>(row)];
    for (;;) {
      // The rows being made are shown first, so that a message shows over the
      // line that names its row.
      if (m_progressChanges != m_progressShown) {
        lock.unlock();
        ShowProgress();
        lock.lock();
        continue;
      }
      if (!asked.empty()) {
        AskedMessage* waiting = asked.front();
        asked.pop_front();
        lock.unlock();
        const MessageAnswer answer = m_stop ? AnswerUnasked(waiting->message, MessageAnswer::No)
                                            : m_observer.ShowMessage(waiting->message);
        lock.lock();
        waiting->answer = answer;
        waiting->answered = true;
        m_answered.notify_all();
        continue;
      }
      if (outcome.done) return std::move(outcome);
      if (!m_rowDone.wait_for(lock, kPollInterval,
                              [&] { return outcome.done || !asked.empty() || m_progressChanges != m_progressShown; })) {
        lock.unlock();
        StopNow();
        lock.lock();
      }
    }
  }

  // A row whose copy or deletion shows a failure failed, and with
  // failureFailsRow one that showed one while it was made.
  void Finish(int row, bool failureWhileMade) {
    CShownMessages messages(m_observer);
    Capture(messages, [&] { m_steps.Finish(row, Entry(row), Result(row), messages); });
    if (messages.Failures() != 0 || (failureWhileMade && m_options.failureFailsRow)) ++m_failed;
    m_observer.RowFinished(row);
  }

  CMakeThumbnail& m_maker;
  CRunRowSteps& m_steps;
  CImageFileSource& m_list;
  CThumbnailRunObserver& m_observer;
  const ThumbnailRunOptions& m_options;
  const CString m_stoppedText;
  std::vector<CImageFile*> m_entries;
  int m_failed = 0;

  std::vector<RowOutcome> m_outcomes;
  std::set<int> m_making;           // the rows the workers are making
  int m_rowsOver = 0;               // made or failed, or with nothing to make
  unsigned m_progressChanges = 1;   // of the two above (the first is shown)
  unsigned m_progressShown = 0;     // the changes the observer was shown
  std::vector<std::deque<AskedMessage*>> m_asked;  // per row, the messages waiting for their turn
  std::mutex m_mutex;
  std::condition_variable m_rowDone;   // a row is done or has a message to show
  std::condition_variable m_answered;  // an asked message has its answer
  std::vector<int> m_working;  // the rows with something to make, in list order
  std::vector<int> m_order;    // those rows in the order the workers take them
  std::mutex m_takeMutex;    // a row and its turn in the budget are taken together
  std::condition_variable m_takeReady;  // a row may be taken, or the run is over
  int m_next = 0;   // the next rank in the run's order, for workers that wait for answers
  int m_taken = 0;  // rows taken so far
  std::vector<int> m_rank;        // of each row in the run's order, -1 for rows with nothing to make
  std::vector<int> m_chainNext;   // the row after each in its chain, or -1
  std::vector<bool> m_takeable;   // the rows whose chain lets them start
  std::set<int> m_takeableRanks;  // the ranks of those not taken yet
  std::atomic<int> m_stopRow{0};  // the first row in list order that stopped the run
  std::unique_ptr<CMemoryBudget> m_budget;  // of a parallel run
  std::atomic<bool> m_stop{false};     // the user asked to stop
  std::atomic<bool> m_leaving{false};  // the run is over: workers take no more rows
};
}  // namespace

int MakeThumbnails(CMakeThumbnail& maker, CImageFileSource& list, CThumbnailRunObserver& observer,
                   const ThumbnailRunOptions& options) {
  CThumbnailSteps steps(maker);
  return RunRows(maker, steps, list, observer, options);
}

int RunRows(CMakeThumbnail& maker, CRunRowSteps& steps, CImageFileSource& list, CThumbnailRunObserver& observer,
            const ThumbnailRunOptions& options) {
  KeepPictureMemoryForTheNextPicture();
  CThumbnailRun run(maker, steps, list, observer, options);
  return run.Run();
}
