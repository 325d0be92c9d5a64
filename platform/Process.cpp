#include "platform/Process.h"

#include <windows.h>

#include "platform/Unique.h"

namespace platform {

namespace {
std::uint64_t Ticks(const FILETIME& t) { return static_cast<std::uint64_t>(t.dwHighDateTime) << 32 | t.dwLowDateTime; }
}  // namespace

core::TemporaryOwner CurrentProcess() {
  FILETIME created{}, exited{}, kernel{}, user{};
  ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
  return {static_cast<std::uint32_t>(::GetCurrentProcessId()), Ticks(created)};
}

bool IsRunning(const core::TemporaryOwner& process) {
  UniqueProcess handle(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, process.processId));
  if (!handle) return ::GetLastError() == ERROR_ACCESS_DENIED;
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!::GetProcessTimes(handle.get(), &created, &exited, &kernel, &user)) return true;
  if (Ticks(created) != process.processCreated) return false;  // the id now belongs to another process
  return ::WaitForSingleObject(handle.get(), 0) == WAIT_TIMEOUT;
}

}  // namespace platform
