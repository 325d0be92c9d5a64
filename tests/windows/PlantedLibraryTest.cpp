// A library planted beside a program under the name of a system library is never loaded: not at
// start, not when the window program first plays its click sound. Copies of both programs are run
// from a folder that also holds a library of the tests' own making under each such name; the
// library leaves a mark whenever a process loads it.
//
// Windows takes any library that is not a known DLL from the program's folder first. Wine prefers
// its own built-in copy of a system library unless told otherwise, so the copies are told to take
// those names from the file on disk first, as Windows would (the prefix's per-program library
// settings, under names of their own; Windows ignores the key).
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cwctype>
#include <string>
#include <vector>

#include "StartedProgram.h"
#include "TestSupport.h"
#include "platform/LibrarySearch.h"

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

const wchar_t* const kPlantedNames[] = {L"winmm.dll", L"msimg32.dll"};

std::wstring Lower(std::wstring s) {
  for (wchar_t& c : s) c = static_cast<wchar_t>(std::towlower(c));
  return s;
}

std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\')); }

std::wstring NameOf(const std::wstring& path) { return path.substr(path.find_last_of(L'\\') + 1); }

// A folder of its own under the temporary folder, removed with what it holds.
class PlantFolder {
 public:
  PlantFolder() {
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    path_ = std::wstring(temp) + L"fanlet-planted-" + std::to_wstring(::GetCurrentProcessId());
    ::CreateDirectoryW(path_.c_str(), nullptr);
  }
  ~PlantFolder() {
    WIN32_FIND_DATAW data;
    HANDLE find = ::FindFirstFileW((path_ + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        ::DeleteFileW((path_ + L"\\" + data.cFileName).c_str());
      } while (::FindNextFileW(find, &data));
      ::FindClose(find);
    }
    ::RemoveDirectoryW(path_.c_str());
  }
  const std::wstring& Path() const { return path_; }
  // Copies a file in under a name; the copy's path.
  std::wstring Put(const std::wstring& from, const std::wstring& name) const {
    const std::wstring to = path_ + L"\\" + name;
    EXPECT_TRUE(::CopyFileW(from.c_str(), to.c_str(), FALSE)) << "cannot copy in " << std::string(name.begin(), name.end());
    return to;
  }
  // The names of the planted libraries that some process loaded.
  std::vector<std::wstring> Loaded() const {
    std::vector<std::wstring> loaded;
    for (const wchar_t* name : kPlantedNames) {
      if (::GetFileAttributesW((path_ + L"\\" + name + L".loaded").c_str()) != INVALID_FILE_ATTRIBUTES) {
        loaded.push_back(name);
      }
    }
    return loaded;
  }

 private:
  std::wstring path_;
};

// Wine's per-program library settings for a program file name: the planted names from disk first.
class DiskFirst {
 public:
  explicit DiskFirst(const std::wstring& program)
      : key_(L"Software\\Wine\\AppDefaults\\" + program + L"\\DllOverrides") {
    for (const wchar_t* name : kPlantedNames) {
      const std::wstring library = std::wstring(name).substr(0, wcslen(name) - 4);  // without ".dll"
      const wchar_t order[] = L"native,builtin";
      EXPECT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, key_.c_str(), library.c_str(), REG_SZ, order, sizeof order),
                ERROR_SUCCESS);
    }
  }
  DiskFirst(const DiskFirst&) = delete;
  DiskFirst& operator=(const DiskFirst&) = delete;
  ~DiskFirst() { ::RegDeleteTreeW(HKEY_CURRENT_USER, key_.substr(0, key_.rfind(L'\\')).c_str()); }

 private:
  std::wstring key_;
};

// A program started from its copy in the planted folder, with that folder as its current one.
StartedProgram StartedThere(const std::wstring& exe, const std::wstring& arguments) {
  return StartedProgram(exe, ProgramStart{arguments, FolderOf(exe)});
}

// The libraries loaded in the program from this folder, other than the program itself.
std::vector<std::wstring> ModulesFrom(const StartedProgram& program, const std::wstring& folder,
                                      const std::wstring& exe) {
  const std::vector<std::wstring> paths = program.ModulePaths();
  if (paths.empty()) ADD_FAILURE() << "cannot list the program's modules";
  std::vector<std::wstring> found;
  for (const std::wstring& path : paths) {
    if (Lower(FolderOf(path)) == Lower(folder) && Lower(path) != Lower(exe)) found.push_back(NameOf(path));
  }
  return found;
}

class PlantedLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const wchar_t* name : kPlantedNames) folder.Put(WindowsPath(PLANTED_LIBRARY), name);
  }
  PlantFolder folder;
};

TEST_F(PlantedLibrary, IsNotLoadedByTheWindowProgramAtStartOrAtItsFirstClickSound) {
  const std::wstring exe = folder.Put(WindowsPath(FANLET_WINDOW_EXE), L"planted-QENFanlet.exe");
  DiskFirst settings(NameOf(exe));
  {
    StartedProgram program = StartedThere(exe, L"");
    ASSERT_TRUE(program.Started()) << "error " << program.StartError();
    HWND main = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (main = program.TopWindow(L"QENFanletWindow")) != nullptr; }, 20s))
        << "the program did not show its window";
    EXPECT_EQ(ModulesFrom(program, folder.Path(), exe), std::vector<std::wstring>{});
    // Alt+C: the Close command plays the click sound (the sound library's first use), then ends it.
    ::SetForegroundWindow(main);
    ASSERT_TRUE(WaitFor([&] { return ::GetForegroundWindow() == main; }));
    PressKey('C', {VK_MENU});
    EXPECT_EQ(program.ExitCode(), 0);
  }
  EXPECT_EQ(folder.Loaded(), std::vector<std::wstring>{});
  ForgetRememberedSettings();
}

TEST_F(PlantedLibrary, IsNotLoadedByTheConsoleProgram) {
  const std::wstring exe = folder.Put(WindowsPath(FANLET_CONSOLE_EXE), L"planted-fanlet.exe");
  DiskFirst settings(NameOf(exe));
  StartedProgram program = StartedThere(exe, L"--version");
  ASSERT_TRUE(program.Started()) << "error " << program.StartError();
  EXPECT_EQ(program.ExitCode(), 0);
  EXPECT_EQ(folder.Loaded(), std::vector<std::wstring>{});
}

// What both programs do first: a library asked for by name is looked for in the system folder
// only. The same library beside this test program loads before the call and not after it.
TEST(LibrarySearch, AfterTheCallALibraryBesideTheProgramIsNotFoundByName) {
  wchar_t self[MAX_PATH];
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::wstring probe = FolderOf(self) + L"\\library-search-probe.dll";
  ASSERT_TRUE(::CopyFileW(WindowsPath(PLANTED_LIBRARY).c_str(), probe.c_str(), FALSE));
  ::DeleteFileW((probe + L".loaded").c_str());

  HMODULE before = ::LoadLibraryW(L"library-search-probe.dll");
  EXPECT_NE(before, nullptr) << "the program's folder is searched by default";
  if (before) ::FreeLibrary(before);

  EXPECT_TRUE(platform::SearchLibrariesInSystemFolderOnly());
  HMODULE after = ::LoadLibraryW(L"library-search-probe.dll");
  const DWORD error = ::GetLastError();
  EXPECT_EQ(after, nullptr);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  if (after) ::FreeLibrary(after);
  // A library of the system folder is still found by name.
  HMODULE system = ::LoadLibraryW(L"winmm.dll");
  EXPECT_NE(system, nullptr);
  if (system) ::FreeLibrary(system);

  ::DeleteFileW(probe.c_str());
  ::DeleteFileW((probe + L".loaded").c_str());
}

}  // namespace
