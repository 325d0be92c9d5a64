// A stand-in for a file server's shares, for the benchmarks: a FUSE file system over a backing
// folder that delays every request by one round trip, serves many requests at once, counts them by
// kind, can log each one, and can make a first-level folder (one "machine") stop answering.
// Built natively by bench/share-bench (libfuse3); it is no part of the programs.
//
//   share-simulator BACKING MOUNTPOINT [--latency-ms=L] [--trace=FILE] [FUSE options, e.g. -f]
//
// Caching as a network client does it: entries and attributes are trusted for one second (the
// SMB client's usual attribute cache), a missing name is asked again every time, file contents
// are not kept across opens.
//
// The file ".control" at the root steers it while mounted; its own requests, and those on the root
// itself, are neither delayed nor counted. Reading it gives the counters since the last reset, one
// "kind count" a line, then a line "first MACHINE SECONDS" for each machine where the watched name
// has appeared since "watch". Writing one command to it (each write is one command):
//   reset                  the counters to zero
//   latency MS             the round trip from now on
//   dead NAME SECONDS      every request under the first-level folder NAME waits SECONDS, then
//                          fails with EIO, as a machine that is off does until the client gives up
//   alive NAME             NAME answers again
//   watch LEAF             from now on, note when a file named LEAF first appears (created, linked
//                          or renamed into place) under each machine
//   trace on|off           log each request to the --trace file (off at the start): its start,
//                          milliseconds taken, kind, path, result and the asking process's id
//   mark TEXT              write TEXT to the trace, to tell its parts apart
#define FUSE_USE_VERSION 35
#include <fuse.h>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

namespace {

// The kinds of request counted, in the order the counters are reported.
enum Kind {
  kLookup,  // getattr without an open file: a name looked up, or its attributes read again
  kFstat,   // getattr of an open file
  kReadlink,
  kMkdir,
  kRmdir,
  kUnlink,
  kRename,
  kLink,
  kSymlink,
  kSetattr,  // chmod, chown, truncate, utimens
  kOpen,
  kCreate,
  kRead,
  kWrite,
  kFlush,  // the close the caller waits for
  kRelease,  // sent after the close returns
  kFsync,
  kStatfs,
  kOpendir,
  kReaddir,
  kReleasedir,
  kAccess,
  kGetxattr,
  kSetxattr,
  kListxattr,
  kRemovexattr,
  kFallocate,
  kKinds
};

const char* const kKindNames[kKinds] = {
    "lookup/getattr", "fgetattr", "readlink", "mkdir", "rmdir",   "unlink",  "rename",   "link",
    "symlink",        "setattr",  "open",     "create", "read",   "write",   "flush",    "release",
    "fsync",          "statfs",   "opendir",  "readdir", "releasedir", "access", "getxattr", "setxattr",
    "listxattr",      "removexattr", "fallocate"};

const char kControl[] = "/.control";

// What an open file or folder holds: its descriptor, and the name it was opened by (requests on an
// open file carry no path, and the trace and a dead machine need one).
struct Handle {
  int fd = -1;
  DIR* dir = nullptr;
  std::string path;
  bool control = false;
  std::string text;  // the control file: the counters as they were at the open
};

Handle* Of(const fuse_file_info* fi) { return reinterpret_cast<Handle*>(fi->fh); }
int Fd(const fuse_file_info* fi) { return Of(fi)->fd; }
// The path of a request: the one given, else the one its open file was opened by.
const char* PathOf(const char* path, const fuse_file_info* fi) { return path ? path : fi ? Of(fi)->path.c_str() : nullptr; }

struct Simulator {
  std::string backing;
  std::atomic<long> latencyMicros{0};
  std::atomic<unsigned long> counts[kKinds] = {};
  std::mutex deadLock;
  std::map<std::string, double> dead;  // machine -> seconds each request waits before failing
  std::mutex traceLock;
  FILE* trace = nullptr;
  std::atomic<bool> tracing{false};
  std::mutex watchLock;
  std::string watched;
  double watchStart = 0;
  std::map<std::string, double> firsts;  // machine -> seconds from "watch" to the watched name
};

Simulator& Sim() { return *static_cast<Simulator*>(fuse_get_context()->private_data); }

std::string Real(const char* path) { return Sim().backing + path; }

bool IsControl(const char* path) { return path && !strcmp(path, kControl); }
bool IsControl(const fuse_file_info* fi) { return fi && Of(fi)->control; }

double Now() {
  timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

void SleepSeconds(double s) {
  if (s > 0) std::this_thread::sleep_for(std::chrono::duration<double>(s));
}

// The first-level folder of a path ("/pc003/C$/x" -> "pc003").
std::string Machine(const char* path) {
  if (!path || path[0] != '/') return {};
  const char* end = strchr(path + 1, '/');
  return end ? std::string(path + 1, end) : std::string(path + 1);
}

// One request: counted, logged when tracing, answered after the round trip (or after a dead
// machine's wait, with EIO). Returns 0 to go on with the work, or the error to answer.
class Request {
 public:
  Request(Kind kind, const char* path, const char* path2 = nullptr) : kind_(kind), path_(path), path2_(path2) {
    Simulator& sim = Sim();
    sim_ = &sim;
    start_ = Now();
    // The root is no machine's: only the bench's own look at the mount reaches it.
    if (path && !strcmp(path, "/")) return;
    sim.counts[kind].fetch_add(1, std::memory_order_relaxed);
    double deadFor = -1;
    {
      std::lock_guard<std::mutex> hold(sim.deadLock);
      for (const char* p : {path, path2}) {
        auto it = sim.dead.find(Machine(p));
        if (it != sim.dead.end()) deadFor = it->second;
      }
    }
    if (deadFor >= 0) {
      SleepSeconds(deadFor);
      refused_ = -EIO;
    } else {
      SleepSeconds(sim.latencyMicros.load() / 1e6);
    }
  }
  int refused() const { return refused_; }
  // Logs the answer and passes it on.
  int Answer(int result) {
    if (result == 0 && (kind_ == kCreate || kind_ == kLink || kind_ == kRename)) NoteArrival(kind_ == kCreate ? path_ : path2_);
    if (sim_->tracing.load() && sim_->trace) {
      std::lock_guard<std::mutex> hold(sim_->traceLock);
      // The process that asked (0 for the kernel's own, such as a release after a close) tells
      // Wine's server from the program.
      fprintf(sim_->trace, "%.6f %.3f %s %s%s%s %d pid=%d\n", start_, (Now() - start_) * 1e3, kKindNames[kind_],
              path_ ? path_ : "(open file)", path2_ ? " -> " : "", path2_ ? path2_ : "", result,
              static_cast<int>(fuse_get_context()->pid));
    }
    return result;
  }

 private:
  void NoteArrival(const char* path) {
    if (!path) return;
    const char* leaf = strrchr(path, '/');
    std::lock_guard<std::mutex> hold(sim_->watchLock);
    if (sim_->watched.empty() || !leaf || sim_->watched != leaf + 1) return;
    sim_->firsts.emplace(Machine(path), Now() - sim_->watchStart);
  }

  Kind kind_;
  const char* path_;
  const char* path2_;
  Simulator* sim_;
  double start_;
  int refused_ = 0;
};

int Errno(int r) { return r < 0 ? -errno : r; }

// Runs `work` for a request unless the request was refused; `work` returns 0 or -errno.
template <typename Work>
int Serve(Kind kind, const char* path, Work work, const char* path2 = nullptr) {
  Request r(kind, path, path2);
  if (r.refused()) return r.Answer(r.refused());
  return r.Answer(work());
}

// --- the control file -----------------------------------------------------------------------------

std::string Counters() {
  std::ostringstream out;
  Simulator& sim = Sim();
  for (int k = 0; k < kKinds; ++k) out << kKindNames[k] << ' ' << sim.counts[k].load() << '\n';
  std::lock_guard<std::mutex> hold(sim.watchLock);
  for (const auto& [machine, seconds] : sim.firsts) out << "first " << machine << ' ' << seconds << '\n';
  return out.str();
}

int Command(const std::string& text) {
  Simulator& sim = Sim();
  std::istringstream in(text);
  std::string word, name;
  in >> word;
  if (word == "reset") {
    for (auto& c : sim.counts) c.store(0);
  } else if (word == "latency") {
    double ms = -1;
    if (!(in >> ms) || ms < 0) return -EINVAL;
    sim.latencyMicros.store(static_cast<long>(ms * 1000));
  } else if (word == "dead") {
    double seconds = -1;
    if (!(in >> name >> seconds) || seconds < 0 || name.empty()) return -EINVAL;
    std::lock_guard<std::mutex> hold(sim.deadLock);
    sim.dead[name] = seconds;
  } else if (word == "alive") {
    if (!(in >> name)) return -EINVAL;
    std::lock_guard<std::mutex> hold(sim.deadLock);
    sim.dead.erase(name);
  } else if (word == "trace") {
    in >> name;
    if ((name != "on" && name != "off") || !sim.trace) return -EINVAL;
    {
      std::lock_guard<std::mutex> hold(sim.traceLock);
      fflush(sim.trace);
    }
    sim.tracing.store(name == "on");
  } else if (word == "watch") {
    if (!(in >> name)) return -EINVAL;
    std::lock_guard<std::mutex> hold(sim.watchLock);
    sim.watched = name;
    sim.watchStart = Now();
    sim.firsts.clear();
  } else if (word == "mark") {
    if (!sim.trace) return -EINVAL;
    std::lock_guard<std::mutex> hold(sim.traceLock);
    fprintf(sim.trace, "%.6f mark %s", Now(), text.c_str() + text.find("mark") + 4);
    if (text.empty() || text.back() != '\n') fputc('\n', sim.trace);
    fflush(sim.trace);
  } else {
    return -EINVAL;
  }
  return 0;
}

void ControlStat(struct stat* st) {
  memset(st, 0, sizeof *st);
  st->st_mode = S_IFREG | 0600;
  st->st_nlink = 1;
  st->st_size = 4096;  // nominal: read with direct I/O, which ends at the text's end
  st->st_uid = getuid();
  st->st_gid = getgid();
}

// --- the file system --------------------------------------------------------------------------------

void* Init(fuse_conn_info*, fuse_config* cfg) {
  cfg->use_ino = 1;
  cfg->hard_remove = 1;  // an open file that is deleted is gone, as on a server, not renamed aside
  cfg->nullpath_ok = 1;
  cfg->entry_timeout = 1.0;
  cfg->attr_timeout = 1.0;
  cfg->negative_timeout = 0;
  cfg->kernel_cache = 0;
  return fuse_get_context()->private_data;
}

int Getattr(const char* path, struct stat* st, fuse_file_info* fi) {
  if (IsControl(path) || IsControl(fi)) {
    ControlStat(st);
    return 0;
  }
  if (fi) return Serve(kFstat, PathOf(path, fi), [&] { return Errno(fstat(Fd(fi), st)); });
  return Serve(kLookup, path, [&] { return Errno(lstat(Real(path).c_str(), st)); });
}

int Readlink(const char* path, char* buf, size_t size) {
  return Serve(kReadlink, path, [&] {
    const ssize_t n = readlink(Real(path).c_str(), buf, size - 1);
    if (n < 0) return -errno;
    buf[n] = 0;
    return 0;
  });
}

int Mkdir(const char* path, mode_t mode) {
  return Serve(kMkdir, path, [&] { return Errno(mkdir(Real(path).c_str(), mode)); });
}

int Rmdir(const char* path) {
  return Serve(kRmdir, path, [&] { return Errno(rmdir(Real(path).c_str())); });
}

int Unlink(const char* path) {
  if (IsControl(path)) return -EPERM;
  return Serve(kUnlink, path, [&] { return Errno(unlink(Real(path).c_str())); });
}

int Symlink(const char* target, const char* path) {
  return Serve(kSymlink, path, [&] { return Errno(symlink(target, Real(path).c_str())); });
}

int Rename(const char* from, const char* to, unsigned int flags) {
  if (IsControl(from) || IsControl(to)) return -EPERM;
  return Serve(
      kRename, from,
      [&] { return Errno(renameat2(AT_FDCWD, Real(from).c_str(), AT_FDCWD, Real(to).c_str(), flags)); }, to);
}

int Link(const char* from, const char* to) {
  if (IsControl(from) || IsControl(to)) return -EPERM;
  return Serve(kLink, from, [&] { return Errno(link(Real(from).c_str(), Real(to).c_str())); }, to);
}

int Chmod(const char* path, mode_t mode, fuse_file_info* fi) {
  if (IsControl(path) || IsControl(fi)) return 0;
  return Serve(kSetattr, PathOf(path, fi), [&] {
    return Errno(fi ? fchmod(Fd(fi), mode) : chmod(Real(path).c_str(), mode));
  });
}

int Chown(const char* path, uid_t uid, gid_t gid, fuse_file_info* fi) {
  if (IsControl(path) || IsControl(fi)) return 0;
  return Serve(kSetattr, PathOf(path, fi), [&] {
    return Errno(fi ? fchown(Fd(fi), uid, gid) : lchown(Real(path).c_str(), uid, gid));
  });
}

int Truncate(const char* path, off_t size, fuse_file_info* fi) {
  if (IsControl(path) || IsControl(fi)) return 0;
  return Serve(kSetattr, PathOf(path, fi), [&] {
    return Errno(fi ? ftruncate(Fd(fi), size) : truncate(Real(path).c_str(), size));
  });
}

int Utimens(const char* path, const timespec tv[2], fuse_file_info* fi) {
  if (IsControl(path) || IsControl(fi)) return 0;
  return Serve(kSetattr, PathOf(path, fi), [&] {
    return Errno(fi ? futimens(Fd(fi), tv) : utimensat(AT_FDCWD, Real(path).c_str(), tv, AT_SYMLINK_NOFOLLOW));
  });
}

int OpenFile(Kind kind, const char* path, fuse_file_info* fi, int flags, mode_t mode) {
  return Serve(kind, path, [&] {
    const int fd = open(Real(path).c_str(), flags, mode);
    if (fd < 0) return -errno;
    fi->fh = reinterpret_cast<uint64_t>(new Handle{fd, nullptr, path, false, {}});
    return 0;
  });
}

int Open(const char* path, fuse_file_info* fi) {
  if (IsControl(path)) {
    fi->fh = reinterpret_cast<uint64_t>(new Handle{-1, nullptr, path, true, Counters()});
    fi->direct_io = 1;
    return 0;
  }
  return OpenFile(kOpen, path, fi, fi->flags, 0);
}

int Create(const char* path, mode_t mode, fuse_file_info* fi) {
  if (IsControl(path)) return -EEXIST;
  return OpenFile(kCreate, path, fi, fi->flags | O_CREAT, mode);
}

int Read(const char* path, char* buf, size_t size, off_t offset, fuse_file_info* fi) {
  if (IsControl(fi)) {
    const std::string& text = Of(fi)->text;
    if (offset >= static_cast<off_t>(text.size())) return 0;
    const size_t n = std::min(size, text.size() - static_cast<size_t>(offset));
    memcpy(buf, text.data() + offset, n);
    return static_cast<int>(n);
  }
  return Serve(kRead, PathOf(path, fi), [&] { return Errno(static_cast<int>(pread(Fd(fi), buf, size, offset))); });
}

int Write(const char* path, const char* buf, size_t size, off_t offset, fuse_file_info* fi) {
  if (IsControl(fi)) {
    const int r = Command(std::string(buf, size));
    return r ? r : static_cast<int>(size);
  }
  return Serve(kWrite, PathOf(path, fi), [&] { return Errno(static_cast<int>(pwrite(Fd(fi), buf, size, offset))); });
}

int Statfs(const char* path, struct statvfs* st) {
  if (IsControl(path)) return Errno(statvfs(Sim().backing.c_str(), st));
  return Serve(kStatfs, path, [&] { return Errno(statvfs(Real(path).c_str(), st)); });
}

int Flush(const char* path, fuse_file_info* fi) {
  if (IsControl(fi)) return 0;
  return Serve(kFlush, PathOf(path, fi), [] { return 0; });
}

int Release(const char* path, fuse_file_info* fi) {
  std::unique_ptr<Handle> h(Of(fi));
  if (h->control) return 0;
  // The descriptor is closed even on a dead machine, or it would leak.
  Request r(kRelease, PathOf(path, fi));
  close(h->fd);
  return r.Answer(r.refused());
}

int Fsync(const char* path, int datasync, fuse_file_info* fi) {
  if (IsControl(fi)) return 0;
  return Serve(kFsync, PathOf(path, fi), [&] { return Errno(datasync ? fdatasync(Fd(fi)) : fsync(Fd(fi))); });
}

int Fallocate(const char* path, int mode, off_t offset, off_t length, fuse_file_info* fi) {
  if (IsControl(fi)) return -EOPNOTSUPP;
  return Serve(kFallocate, PathOf(path, fi), [&] { return Errno(fallocate(Fd(fi), mode, offset, length)); });
}

int Opendir(const char* path, fuse_file_info* fi) {
  return Serve(kOpendir, path, [&] {
    DIR* d = opendir(Real(path).c_str());
    if (!d) return -errno;
    fi->fh = reinterpret_cast<uint64_t>(new Handle{-1, d, path, false, {}});
    return 0;
  });
}

// The listing carries each entry's attributes, as a server's directory query does.
int Readdir(const char* path, void* buf, fuse_fill_dir_t fill, off_t offset, fuse_file_info* fi, fuse_readdir_flags) {
  return Serve(kReaddir, PathOf(path, fi), [&] {
    DIR* d = Of(fi)->dir;
    if (offset != telldir(d)) seekdir(d, offset);
    while (dirent* e = readdir(d)) {
      struct stat st;
      memset(&st, 0, sizeof st);
      if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        st.st_ino = e->d_ino;
        st.st_mode = static_cast<mode_t>(DTTOIF(e->d_type));
      }
      if (fill(buf, e->d_name, &st, telldir(d), FUSE_FILL_DIR_PLUS)) break;
    }
    return 0;
  });
}

int Releasedir(const char* path, fuse_file_info* fi) {
  std::unique_ptr<Handle> h(Of(fi));
  Request r(kReleasedir, PathOf(path, fi));
  closedir(h->dir);
  return r.Answer(r.refused());
}

int Access(const char* path, int mask) {
  if (IsControl(path)) return 0;
  return Serve(kAccess, path, [&] { return Errno(access(Real(path).c_str(), mask)); });
}

int Getxattr(const char* path, const char* name, char* value, size_t size) {
  if (IsControl(path)) return -ENODATA;
  return Serve(kGetxattr, path, [&] { return Errno(static_cast<int>(lgetxattr(Real(path).c_str(), name, value, size))); });
}

int Setxattr(const char* path, const char* name, const char* value, size_t size, int flags) {
  if (IsControl(path)) return -ENOTSUP;
  return Serve(kSetxattr, path, [&] { return Errno(lsetxattr(Real(path).c_str(), name, value, size, flags)); });
}

int Listxattr(const char* path, char* list, size_t size) {
  if (IsControl(path)) return 0;
  return Serve(kListxattr, path, [&] { return Errno(static_cast<int>(llistxattr(Real(path).c_str(), list, size))); });
}

int Removexattr(const char* path, const char* name) {
  if (IsControl(path)) return -ENODATA;
  return Serve(kRemovexattr, path, [&] { return Errno(lremovexattr(Real(path).c_str(), name)); });
}

void Destroy(void* data) {
  Simulator* sim = static_cast<Simulator*>(data);
  if (sim->trace) fflush(sim->trace);
}

fuse_operations Operations() {
  fuse_operations ops{};
  ops.getattr = Getattr;
  ops.readlink = Readlink;
  ops.mkdir = Mkdir;
  ops.unlink = Unlink;
  ops.rmdir = Rmdir;
  ops.symlink = Symlink;
  ops.rename = Rename;
  ops.link = Link;
  ops.chmod = Chmod;
  ops.chown = Chown;
  ops.truncate = Truncate;
  ops.open = Open;
  ops.read = Read;
  ops.write = Write;
  ops.statfs = Statfs;
  ops.flush = Flush;
  ops.release = Release;
  ops.fsync = Fsync;
  ops.setxattr = Setxattr;
  ops.getxattr = Getxattr;
  ops.listxattr = Listxattr;
  ops.removexattr = Removexattr;
  ops.opendir = Opendir;
  ops.readdir = Readdir;
  ops.releasedir = Releasedir;
  ops.init = Init;
  ops.destroy = Destroy;
  ops.access = Access;
  ops.create = Create;
  ops.utimens = Utimens;
  ops.fallocate = Fallocate;
  return ops;
}

struct Options {
  char* latency = nullptr;
  char* trace = nullptr;
};

const fuse_opt kOptions[] = {
    {"--latency-ms=%s", offsetof(Options, latency), 0},
    {"--trace=%s", offsetof(Options, trace), 0},
    FUSE_OPT_END,
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: share-simulator BACKING MOUNTPOINT [--latency-ms=L] [--trace=FILE] [FUSE options]\n");
    return 2;
  }
  Simulator sim;
  char resolved[PATH_MAX];
  if (!realpath(argv[1], resolved)) {
    perror(argv[1]);
    return 2;
  }
  sim.backing = resolved;
  // The backing folder is taken out of the arguments before FUSE reads them.
  std::string program = argv[0];
  argv[1] = argv[0];
  fuse_args args = FUSE_ARGS_INIT(argc - 1, argv + 1);
  Options options;
  if (fuse_opt_parse(&args, &options, kOptions, nullptr) != 0) return 2;
  if (options.latency) {
    char* end = nullptr;
    const double ms = strtod(options.latency, &end);
    if (!end || *end || ms < 0) {
      fprintf(stderr, "share-simulator: --latency-ms takes milliseconds, not \"%s\"\n", options.latency);
      return 2;
    }
    sim.latencyMicros = static_cast<long>(ms * 1000);
  }
  if (options.trace) {
    sim.trace = fopen(options.trace, "w");
    if (!sim.trace) {
      perror(options.trace);
      return 2;
    }
  }
  // Many requests at once: each waits its round trip in a thread of its own.
  fuse_opt_add_arg(&args, "-omax_threads=128");
  fuse_opt_add_arg(&args, "-omax_idle_threads=64");
  const fuse_operations ops = Operations();
  const int status = fuse_main(args.argc, args.argv, &ops, &sim);
  fuse_opt_free_args(&args);
  if (sim.trace) fclose(sim.trace);
  return status;
}
