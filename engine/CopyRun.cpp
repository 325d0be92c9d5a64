#include "engine/CopyRun.h"

#include <windows.h>

#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "core/CopyRules.h"
#include "core/NamePattern.h"
#include "core/Paths.h"
#include "engine/AtomicCopy.h"
#include "engine/PlatformStreams.h"
#include "engine/SourceFile.h"
#include "engine/TaskQueue.h"
#include "platform/FileSystem.h"
#include "platform/FolderListing.h"

namespace engine {

namespace {
bool IsSharingError(DWORD error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION; }
}  // namespace

// What the run learns once: the source, its name, the folded patterns, and the parts shared by
// every copy.
class CopyRun::State {
 public:
  State(const CopyOptions& options, StreamAccess& streams, const std::atomic<bool>& stop)
      : options_(options),
        streams_(streams),
        stop_(stop),
        fileName_(core::ExtractFileName(options.file)),
        copy_(source_, streams, stop) {
    for (const auto& pattern : options.include) include_.push_back(platform::FoldCase(pattern));
    for (const auto& pattern : options.exclude) exclude_.push_back(platform::FoldCase(pattern));
    if (!options.subPath.empty()) {
      segments_ = core::SubPathSegments(options.subPath);
      if (segments_) {
        for (const auto& segment : *segments_) subPath_ = subPath_.empty() ? segment : core::JoinPath(subPath_, segment);
      }
    }
  }

  DWORD OpenSource() {
    if (!opened_) {
      opened_ = true;
      sourceError_ = source_.Open(options_.file, streams_);
    }
    return sourceError_;
  }

  // Left out by the name patterns: not matching any --include one, or matching an exclusion.
  bool Excluded(std::wstring_view name) const {
    if (include_.empty() && exclude_.empty()) return false;
    const std::wstring folded = platform::FoldCase(name);
    const auto matchesAny = [&](const std::vector<std::wstring>& patterns) {
      for (const auto& pattern : patterns)
        if (core::MatchesPattern(folded, pattern)) return true;
      return false;
    };
    return (!include_.empty() && !matchesAny(include_)) || matchesAny(exclude_);
  }

  // The whole work for one target folder: its outcome.
  FolderResult Folder(const std::wstring& start, const std::wstring& folder) {
    FolderResult result{start, folder, {}, Outcome::Failed, 0};
    if (!options_.subPath.empty() && !segments_) {
      result.error = ERROR_BAD_PATHNAME;  // a sub-path that would lead out of the subfolder
      return result;
    }
    result.destination = core::CopyDestination(folder, subPath_, fileName_, platform::FullPathName);
    if (result.destination.empty()) {
      result.error = ERROR_INVALID_NAME;
      return result;
    }
    if (const DWORD error = OpenSource()) {
      result.error = error;
      return result;
    }
    if (segments_) {
      if (auto refused = ReachSubPath(result.destination)) {
        result.outcome = refused->outcome;
        result.error = refused->error;
        return result;
      }
    }
    CopyResult done;
    if (options_.dryRun) {
      done = copy_.Decide(result.destination, options_.overwrite);
    } else {
      if (options_.beforeCopy) options_.beforeCopy(result.destination);
      for (unsigned attempt = 0;; ++attempt) {
        done = copy_.Write(result.destination, options_.overwrite);
        if (done.outcome != Outcome::Failed || !IsSharingError(done.error) || attempt >= options_.retries || !Wait()) break;
      }
    }
    result.outcome = done.outcome;
    result.error = done.error;
    return result;
  }

 private:
  static std::wstring_view LastSegment(std::wstring_view path) {
    const size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring_view::npos ? path : path.substr(cut + 1);
  }

  // Walks the sub-path below the subfolder; nothing when the copy may go ahead.
  std::optional<CopyResult> ReachSubPath(const std::wstring& destination) {
    // The destination is <subfolder>\<sub-path>\<name>: find where the sub-path begins.
    const size_t nameAt = destination.size() - LastSegment(destination).size() - 1;
    std::wstring path = destination.substr(0, nameAt - subPath_.size() - 1);
    bool creating = false;
    for (const auto& segment : *segments_) {
      path = core::JoinPath(path, segment);
      if (!creating) {
        const DWORD attributes = ::GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
          const DWORD error = ::GetLastError();
          if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) return CopyResult{Outcome::Failed, error};
          if (!options_.createSubPath) return CopyResult{Outcome::SubPathMissing};
          creating = true;
        } else if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
          return CopyResult{Outcome::Failed, ERROR_DIRECTORY};
        } else if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) && !options_.followLinks) {
          return CopyResult{Outcome::SkippedLink};
        }
      }
      if (creating && !options_.dryRun && !::CreateDirectoryW(path.c_str(), nullptr)) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_ALREADY_EXISTS) return CopyResult{Outcome::Failed, error};
      }
    }
    return std::nullopt;
  }

  // Waits between retries; false when a stop was asked meanwhile.
  bool Wait() const {
    const auto until = std::chrono::steady_clock::now() + options_.retryWait;
    while (!stop_) {
      const auto left = until - std::chrono::steady_clock::now();
      if (left <= std::chrono::steady_clock::duration::zero()) return true;
      std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, std::chrono::milliseconds(20)));
    }
    return false;
  }

  const CopyOptions& options_;
  StreamAccess& streams_;
  const std::atomic<bool>& stop_;
  std::wstring fileName_;
  SourceFile source_;
  bool opened_ = false;
  DWORD sourceError_ = 0;
  AtomicCopy copy_;
  std::vector<std::wstring> include_;
  std::vector<std::wstring> exclude_;
  std::optional<std::vector<std::wstring>> segments_;
  std::wstring subPath_;
};

CopyRun::CopyRun(CopyOptions options) : CopyRun(std::move(options), std::make_shared<PlatformStreams>()) {}

CopyRun::CopyRun(CopyOptions options, std::shared_ptr<StreamAccess> streams)
    : options_(std::move(options)), streams_(std::move(streams)) {
  state_ = std::make_unique<State>(options_, *streams_, stop_);
}

CopyRun::~CopyRun() = default;

std::uint32_t CopyRun::CheckSource() { return state_->OpenSource(); }

void CopyRun::RequestStop() { stop_ = true; }

bool CopyRun::StopRequested() const { return stop_; }

void CopyRun::Run(const std::vector<std::wstring>& startFolders, const std::function<void(const FolderResult&)>& sink) {
  Run({}, startFolders, sink);
}

void CopyRun::Run(const std::vector<TargetFolder>& targets, const std::vector<std::wstring>& startFolders,
                  const std::function<void(const FolderResult&)>& sink) {
  const unsigned jobs = options_.jobs == 0 ? 1 : options_.jobs;
  std::mutex sinkMutex;
  auto report = [&](const FolderResult& result) {
    if (jobs == 1) return sink(result);
    std::lock_guard<std::mutex> lock(sinkMutex);
    sink(result);
  };

  TaskQueue queue(jobs * 4);
  std::vector<std::thread> workers;
  std::exception_ptr failure;
  std::mutex failureMutex;
  // The workers are joined on every way out: an exception from the sink, or a worker that cannot
  // be started once others run.
  struct Joiner {
    TaskQueue& queue;
    std::vector<std::thread>& workers;
    ~Joiner() {
      queue.Finish();
      for (auto& w : workers) w.join();
    }
  };
  {
    Joiner joiner{queue, workers};
    if (jobs > 1) {
      for (unsigned i = 0; i < jobs; ++i) {
        workers.emplace_back([&] {
          try {
            while (auto task = queue.Pop()) {
              if (stop_) continue;
              report(state_->Folder(task->start, task->folder));
            }
          } catch (...) {
            std::lock_guard<std::mutex> lock(failureMutex);
            if (!failure) failure = std::current_exception();
            stop_ = true;
            queue.Close();
          }
        });
      }
    }
    if (jobs > 1) state_->OpenSource();  // once, before any worker asks
    // One entry that the rules let through is worked on here or handed to a worker.
    auto consider = [&](const std::wstring& start, std::wstring folder, std::wstring_view name, DWORD attributes) {
      const core::EntryKind kind = core::ClassifyEntry(name, attributes, options_.followLinks);
      if (kind == core::EntryKind::Ignored) return false;
      if (kind == core::EntryKind::HiddenOrSystem) {
        report({start, std::move(folder), {}, Outcome::SkippedHidden});
      } else if (kind == core::EntryKind::Link) {
        report({start, std::move(folder), {}, Outcome::SkippedLink});
      } else if (state_->Excluded(name)) {
        report({start, std::move(folder), {}, Outcome::Excluded});
      } else if (jobs == 1) {
        report(state_->Folder(start, folder));
      } else {
        queue.Push({start, std::move(folder)});
      }
      return true;
    };
    for (const TargetFolder& target : targets) {
      if (stop_) break;
      // The entry itself, as a listing shows it: a link is not followed here.
      const DWORD attributes = ::GetFileAttributesW(target.folder.c_str());
      if (attributes == INVALID_FILE_ATTRIBUTES) {
        report({target.start, target.folder, {}, Outcome::Failed, ::GetLastError()});
        continue;
      }
      std::wstring_view name(target.folder);
      while (!name.empty() && (name.back() == L'\\' || name.back() == L'/')) name.remove_suffix(1);
      name = name.substr(name.find_last_of(L"\\/:") + 1);  // npos + 1: the whole name
      // A file, or a name that is no folder's ("", "."): no folder to copy into.
      if (!consider(target.start, target.folder, name.empty() ? std::wstring_view(L".") : name, attributes)) {
        report({target.start, target.folder, {}, Outcome::Failed, ERROR_DIRECTORY});
      }
    }
    for (const std::wstring& start : startFolders) {
      if (stop_) break;
      platform::FolderListing listing(core::SearchPattern(start));
      while (!stop_ && listing.Next()) {
        const std::wstring_view name = listing.Name();
        consider(start, core::JoinPath(start, name), name, listing.Attributes());
      }
      if (!stop_ && listing.Error()) report({start, start, {}, Outcome::Unlisted, listing.Error()});
    }
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace engine
