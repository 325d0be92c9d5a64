#include "engine/CopyRun.h"

#include <windows.h>

#include <exception>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <variant>

#include "core/CopyRules.h"
#include "core/NamePattern.h"
#include "core/Paths.h"
#include "engine/AtomicCopy.h"
#include "engine/ContentCheck.h"
#include "engine/CopyRemoval.h"
#include "engine/PlatformStreams.h"
#include "engine/SourceFile.h"
#include "engine/TaskQueue.h"
#include "platform/FileSystem.h"
#include "platform/FolderListing.h"
#include "platform/HeldFolder.h"

namespace engine {

namespace {
bool IsSharingError(DWORD error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION; }
bool NotFound(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }
}  // namespace

// What the run learns once: the source, its name, the folded patterns, the parts shared by
// every copy, and the folders already worked on.
class CopyRun::State {
 public:
  State(const CopyOptions& options, StreamAccess& streams, const std::atomic<bool>& stop)
      : options_(options),
        streams_(streams),
        stop_(stop),
        fileName_(core::ExtractFileName(options.file)),
        copyName_(core::PlatformFinalName(fileName_)),
        copy_(source_, streams, stop, options.force),
        check_(source_, stop),
        removal_(source_, check_) {
    for (const auto& pattern : options.include) include_.push_back(platform::FoldCase(pattern));
    for (const auto& pattern : options.exclude) exclude_.push_back(platform::FoldCase(pattern));
    if (!options.subPath.empty()) {
      segments_ = core::SubPathSegments(options.subPath);
      if (segments_) {
        for (const auto& segment : *segments_) subPath_ = subPath_.empty() ? segment : core::JoinPath(subPath_, segment);
      }
    }
  }

  // The chosen file, opened once. One still held by another program (being written, scanned)
  // is waited for as a copy in use is.
  DWORD OpenSource() {
    if (!opened_) {
      opened_ = true;
      sourceError_ = source_.Open(options_.file, streams_);
      for (unsigned attempt = 0; IsSharingError(sourceError_) && attempt < options_.retries && Wait(); ++attempt) {
        sourceError_ = source_.Open(options_.file, streams_);
      }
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

  // Whether this folder is met for the first time in the run (any thread).
  bool FirstVisit(std::set<platform::HeldFolder::Identity>& seen, const platform::HeldFolder::Identity& identity) {
    std::lock_guard<std::mutex> lock(seenMutex_);
    return seen.insert(identity).second;
  }
  std::set<platform::HeldFolder::Identity>& StartsSeen() { return startsSeen_; }

  // The whole work for one subfolder `name` of the held folder `held` (a start folder, or a
  // target's parent), reported as `shown`: its outcome. The subfolder is opened once,
  // relative to `held`, and held for all the work in it.
  FolderResult Folder(const std::wstring& start, std::wstring shown, const platform::HeldFolder& held, const std::wstring& name,
                      std::uint32_t volume) {
    FolderResult result{start, std::move(shown), {}, Outcome::Failed, 0};
    if (!options_.subPath.empty() && !segments_) {
      result.error = ERROR_BAD_PATHNAME;  // a sub-path that would lead out of the subfolder
      return result;
    }
    result.destination = core::CopyDestination(result.folder, subPath_, fileName_, platform::FullPathName);
    if (result.destination.empty() || copyName_.empty()) {
      result.destination.clear();
      result.error = ERROR_INVALID_NAME;
      return result;
    }
    if (const DWORD error = OpenSource()) {
      result.error = error;
      return result;
    }
    platform::HeldFolder target;
    if (const DWORD error = target.OpenChild(held, name, options_.followLinks)) return Refused(result, error);
    if (options_.followLinks) {
      // Only through a link can one folder be reached twice within the starts, which are
      // themselves told apart as they are opened.
      platform::HeldFolder::Identity identity{volume, 0};
      const DWORD error = target.Identify(identity);
      if (error) return Refused(result, error);
      if (!FirstVisit(targetsSeen_, identity)) {
        result.outcome = Outcome::Duplicate;
        return result;
      }
    }
    std::optional<platform::HeldFolder> below;
    if (segments_) {
      below.emplace();
      if (auto refused = ReachSubPath(target, *below)) {
        result.outcome = refused->outcome;
        result.error = refused->error;
        return result;
      }
      // A dry run that would create the sub-path: the copy would be new.
      if (!*below) {
        result.outcome = Outcome::Copied;
        return result;
      }
    }
    const platform::HeldFolder& folder = below ? *below : target;
    const bool changes = !options_.dryRun && options_.verb != core::Verb::Verify;
    if (changes && options_.beforeCopy) options_.beforeCopy(result.destination);
    CopyResult done;
    for (unsigned attempt = 0;; ++attempt) {
      done = Work(folder);
      if (done.outcome != Outcome::Failed || !IsSharingError(done.error) || attempt >= options_.retries || !Wait()) break;
    }
    result.outcome = done.outcome;
    result.error = done.error;
    return result;
  }

 private:
  // What the run does with the copy's name in the folder it reached, as its verb says.
  CopyResult Work(const platform::HeldFolder& folder) {
    switch (options_.verb) {
      case core::Verb::Verify: return check_.Check(folder, copyName_);
      case core::Verb::Remove: return removal_.Remove(folder, copyName_, options_.force, options_.dryRun);
      case core::Verb::Update: {
        // An identical copy is left as it is: its times, attributes and identity too.
        const CopyResult found = check_.Check(folder, copyName_);
        if (found.outcome != Outcome::Differs && found.outcome != Outcome::Missing) return found;
        break;
      }
      case core::Verb::Copy: break;
    }
    const bool overwrite = options_.overwrite || options_.verb == core::Verb::Update;
    if (options_.dryRun) return copy_.Decide(folder, copyName_, overwrite);
    return copy_.Write(folder, copyName_, overwrite);
  }

  // A folder that could not be held: a link found where the listing showed a folder is one to
  // pass over, as the listing would have.
  static FolderResult Refused(FolderResult result, DWORD error) {
    if (error == platform::kErrorLink) {
      result.outcome = Outcome::SkippedLink;
    } else {
      result.outcome = Outcome::Failed;
      result.error = error;
    }
    return result;
  }

  // Walks the sub-path below the held subfolder, each segment opened (or created) relative to
  // the one above; nothing when the copy may go ahead, in `folder` (left empty by a dry run
  // that would create it).
  std::optional<CopyResult> ReachSubPath(const platform::HeldFolder& subfolder, platform::HeldFolder& folder) {
    const platform::HeldFolder* parent = &subfolder;
    for (const auto& segment : *segments_) {
      // The segment as the platform reads a typed path: trailing dots and blanks dropped.
      const std::wstring name = core::PlatformFinalName(segment);
      platform::HeldFolder next;
      DWORD error = next.OpenChild(*parent, name, options_.followLinks);
      if (NotFound(error)) {
        // Where the sub-path is missing, so is the copy that is checked or removed.
        if (options_.verb == core::Verb::Verify || options_.verb == core::Verb::Remove) return CopyResult{Outcome::Missing};
        if (!options_.createSubPath) return CopyResult{Outcome::SubPathMissing};
        if (options_.dryRun) {
          folder = platform::HeldFolder();
          return std::nullopt;
        }
        error = next.CreateChild(*parent, name);
        // Made meanwhile by someone else: it is opened and checked as any other.
        if (error == ERROR_ALREADY_EXISTS) error = next.OpenChild(*parent, name, options_.followLinks);
      }
      if (error == platform::kErrorLink) return CopyResult{Outcome::SkippedLink};
      if (error) return CopyResult{Outcome::Failed, error};
      folder = std::move(next);
      parent = &folder;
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
  std::wstring copyName_;
  SourceFile source_;
  bool opened_ = false;
  DWORD sourceError_ = 0;
  AtomicCopy copy_;
  ContentCheck check_;
  CopyRemoval removal_;
  std::vector<std::wstring> include_;
  std::vector<std::wstring> exclude_;
  std::optional<std::vector<std::wstring>> segments_;
  std::wstring subPath_;
  std::mutex seenMutex_;
  std::set<platform::HeldFolder::Identity> startsSeen_, targetsSeen_;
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
  // With several jobs, the targets and start folders are handed to the workers one at a time, and
  // each subfolder found is queued for whichever is free (see TaskQueue).
  std::optional<TaskQueue> queue;
  if (jobs > 1) queue.emplace(jobs * 4, targets.size() + startFolders.size());

  auto work = [&](const Task& task) {
    if (!stop_) report(state_->Folder(task.start, task.folder, *task.held, task.name, task.volume));
  };
  // One entry `name` of the held folder `parent`, of the kind its attributes say (not Ignored), is
  // reported as skipped, or worked on: queued for a worker, or here when there is none or the queue
  // is full. `folder` is the entry as reported.
  auto consider = [&](const std::wstring& start, std::wstring folder, const std::shared_ptr<platform::HeldFolder>& parent,
                      std::wstring_view name, core::EntryKind kind, std::uint32_t volume) {
    if (kind == core::EntryKind::Hidden) {
      report({start, std::move(folder), {}, Outcome::SkippedHidden});
    } else if (kind == core::EntryKind::System) {
      report({start, std::move(folder), {}, Outcome::SkippedSystem});
    } else if (kind == core::EntryKind::Link) {
      report({start, std::move(folder), {}, Outcome::SkippedLink});
    } else if (state_->Excluded(name)) {
      report({start, std::move(folder), {}, Outcome::Excluded});
    } else {
      Task task{start, std::move(folder), parent, std::wstring(name), volume};
      if (!queue || !queue->TryPush(task)) work(task);
    }
  };
  auto reach = [&](const TargetFolder& target) {
    // The entry itself, as a listing shows it: a link is not followed here. What decides is the
    // open below, relative to the held parent, which refuses a link however it came to be there.
    const DWORD attributes = platform::AttributesOf(target.folder);
    if (attributes == INVALID_FILE_ATTRIBUTES) return report({target.start, target.folder, {}, Outcome::Failed, ::GetLastError()});
    std::wstring_view parentPath(target.folder);
    while (!parentPath.empty() && (parentPath.back() == L'\\' || parentPath.back() == L'/')) parentPath.remove_suffix(1);
    const size_t cut = parentPath.find_last_of(L"\\/:");
    const std::wstring_view name = cut == std::wstring_view::npos ? parentPath : parentPath.substr(cut + 1);
    // The parent as the platform reads it: "C:\" for "C:\x", "C:" (its current folder) for "C:x".
    parentPath = cut == std::wstring_view::npos ? std::wstring_view(L".")
                 : parentPath.substr(0, parentPath[cut] == L':' || cut == 0 || parentPath[cut - 1] == L':' ? cut + 1 : cut);
    // A file, or a name that is no folder's ("", "."): no folder to copy into.
    const core::EntryKind kind = name.empty() ? core::EntryKind::Ignored : core::ClassifyEntry(name, attributes, options_.followLinks);
    if (kind == core::EntryKind::Ignored) return report({target.start, target.folder, {}, Outcome::Failed, ERROR_DIRECTORY});
    auto parent = std::make_shared<platform::HeldFolder>();
    DWORD error = parent->OpenPath(std::wstring(parentPath));
    platform::HeldFolder::Identity identity;
    if (!error) error = parent->Identify(identity);
    if (error) return report({target.start, target.folder, {}, Outcome::Failed, error});
    consider(target.start, target.folder, parent, name, kind, identity.volume);
  };
  auto list = [&](const std::wstring& start) {
    if (options_.beforeList) options_.beforeList(start);
    // The start folder is opened once, by its path; everything below it by name.
    auto held = std::make_shared<platform::HeldFolder>();
    DWORD error = held->OpenPath(start);
    platform::HeldFolder::Identity identity;
    if (!error) error = held->Identify(identity);
    if (error) return report({start, start, {}, Outcome::Unlisted, error});
    // The same folder given again (listed twice, spelled otherwise, reached through a link)
    // is worked on once.
    if (!state_->FirstVisit(state_->StartsSeen(), identity)) return report({start, start, {}, Outcome::Duplicate});
    platform::FolderListing listing(*held);
    while (!stop_ && listing.Next()) {
      const std::wstring_view name = listing.Name();
      const core::EntryKind kind = core::ClassifyEntry(name, listing.Attributes(), options_.followLinks);
      if (kind != core::EntryKind::Ignored) consider(start, core::JoinPath(start, name), held, name, kind, identity.volume);
    }
    if (!stop_ && listing.Error()) report({start, start, {}, Outcome::Unlisted, listing.Error()});
  };
  // The targets first, then the start folders, by their place in the two lists.
  auto item = [&](size_t index) {
    if (stop_) return;
    if (index < targets.size()) return reach(targets[index]);
    list(startFolders[index - targets.size()]);
  };

  if (jobs == 1) {
    for (size_t index = 0; index < targets.size() + startFolders.size() && !stop_; ++index) item(index);
    return;
  }

  state_->OpenSource();  // once, before any worker asks
  std::exception_ptr failure;
  std::mutex failureMutex;
  auto fail = [&] {
    std::lock_guard<std::mutex> lock(failureMutex);
    if (!failure) failure = std::current_exception();
    stop_ = true;
    queue->Close();
  };
  std::vector<std::thread> workers;
  try {
    for (unsigned i = 0; i < jobs; ++i) {
      workers.emplace_back([&] {
        try {
          while (auto next = queue->Next()) {
            if (const Task* task = std::get_if<Task>(&*next)) {
              work(*task);
            } else {
              item(std::get<size_t>(*next));
              queue->ItemDone();
            }
          }
        } catch (...) {
          fail();
        }
      });
    }
  } catch (...) {
    // A worker that cannot be started once others run: the run ends as on a worker's failure.
    fail();
  }
  for (auto& w : workers) w.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace engine
