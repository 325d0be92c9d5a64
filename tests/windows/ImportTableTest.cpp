// The libraries that the built programs name in their import tables, read from the files: the
// loader takes each of them before any of the program's code runs, so each must be one that
// Windows only ever takes from its own folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "StartedProgram.h"

using testing_support::WindowsPath;

namespace {

// The library names of a PE32+ file's import and delay-import directories, in lower case; an
// error text instead where the file is not one the loader would take.
struct ImportTable {
  std::vector<std::string> imports;
  std::vector<std::string> delayImports;
  std::string error;
};

class PeFile {
 public:
  explicit PeFile(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {}

  ImportTable Imports() {
    ImportTable table;
    const auto* dos = At<IMAGE_DOS_HEADER>(0);
    if (!dos || dos->e_magic != IMAGE_DOS_SIGNATURE) return Failed(table, "no DOS header");
    const auto* nt = At<IMAGE_NT_HEADERS64>(static_cast<size_t>(dos->e_lfanew));
    if (!nt || nt->Signature != IMAGE_NT_SIGNATURE) return Failed(table, "no NT headers");
    if (nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC) return Failed(table, "not a 64-bit image");
    const size_t sectionsAt = static_cast<size_t>(dos->e_lfanew) + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) +
                              nt->FileHeader.SizeOfOptionalHeader;
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i) {
      const auto* s = At<IMAGE_SECTION_HEADER>(sectionsAt + i * sizeof(IMAGE_SECTION_HEADER));
      if (!s) return Failed(table, "section table cut short");
      sections_.push_back(*s);
    }
    const DWORD directories = nt->OptionalHeader.NumberOfRvaAndSizes;
    const auto& dir = nt->OptionalHeader.DataDirectory;
    if (directories > IMAGE_DIRECTORY_ENTRY_IMPORT && dir[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress) {
      for (DWORD rva = dir[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;; rva += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        const auto* d = AtRva<IMAGE_IMPORT_DESCRIPTOR>(rva);
        if (!d) return Failed(table, "import directory cut short");
        if (d->Name == 0 && d->FirstThunk == 0) break;
        const std::optional<std::string> name = StringAtRva(d->Name);
        if (!name) return Failed(table, "import name outside the file");
        table.imports.push_back(*name);
      }
    }
    if (directories > IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT && dir[IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT].VirtualAddress) {
      for (DWORD rva = dir[IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT].VirtualAddress;; rva += sizeof(IMAGE_DELAYLOAD_DESCRIPTOR)) {
        const auto* d = AtRva<IMAGE_DELAYLOAD_DESCRIPTOR>(rva);
        if (!d) return Failed(table, "delay-import directory cut short");
        if (d->DllNameRVA == 0) break;
        // The oldest form held 32-bit addresses, which a 64-bit image cannot.
        if (!d->Attributes.RvaBased) return Failed(table, "delay-import descriptor without offsets");
        const std::optional<std::string> name = StringAtRva(d->DllNameRVA);
        if (!name) return Failed(table, "delay-import name outside the file");
        table.delayImports.push_back(*name);
      }
    }
    return table;
  }

 private:
  static ImportTable Failed(ImportTable& table, const char* why) {
    table.error = why;
    return table;
  }
  template <class T>
  const T* At(size_t offset) const {
    if (offset > bytes_.size() || bytes_.size() - offset < sizeof(T)) return nullptr;
    return reinterpret_cast<const T*>(bytes_.data() + offset);
  }
  std::optional<size_t> Offset(DWORD rva) const {
    for (const IMAGE_SECTION_HEADER& s : sections_) {
      // Only what the file holds: the rest of a section is zeros in memory.
      if (rva >= s.VirtualAddress && rva - s.VirtualAddress < s.SizeOfRawData) {
        return static_cast<size_t>(s.PointerToRawData) + (rva - s.VirtualAddress);
      }
    }
    return std::nullopt;
  }
  template <class T>
  const T* AtRva(DWORD rva) const {
    const std::optional<size_t> offset = Offset(rva);
    return offset ? At<T>(*offset) : nullptr;
  }
  std::optional<std::string> StringAtRva(DWORD rva) const {
    const std::optional<size_t> offset = Offset(rva);
    if (!offset || *offset >= bytes_.size()) return std::nullopt;
    const auto* begin = bytes_.data() + *offset;
    const auto* end = static_cast<const unsigned char*>(std::memchr(begin, 0, bytes_.size() - *offset));
    if (!end) return std::nullopt;
    std::string name(begin, end);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
  }

  std::vector<unsigned char> bytes_;
  std::vector<IMAGE_SECTION_HEADER> sections_;
};

ImportTable ImportsOf(const std::wstring& program) {
  HANDLE file = ::CreateFileW(program.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {{}, {}, "cannot open the file"};
  LARGE_INTEGER size{};
  std::vector<unsigned char> bytes;
  DWORD read = 0;
  if (::GetFileSizeEx(file, &size) && size.QuadPart < (64 << 20)) {
    bytes.resize(static_cast<size_t>(size.QuadPart));
    if (!::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) read = 0;
  }
  ::CloseHandle(file);
  if (read != bytes.size() || bytes.empty()) return {{}, {}, "cannot read the file"};
  return PeFile(std::move(bytes)).Imports();
}

// Libraries that Windows 7 to 11 all list as known DLLs (the session manager's KnownDLLs), which
// the loader maps from the system folder whatever lies beside the program, and ntdll, which every
// process has before its first instruction. A deliberately short list: only what a program like
// these could want.
const std::set<std::string> kKnownLibraries{
    "kernel32.dll", "ntdll.dll",   "msvcrt.dll",  "user32.dll",   "gdi32.dll", "advapi32.dll",
    "ole32.dll",    "oleaut32.dll", "shell32.dll", "comdlg32.dll", "shlwapi.dll", "imm32.dll",
};

struct Program {
  const char* name;
  const char* built;
  std::set<std::string> allowed;
};

std::set<std::string> With(std::set<std::string> set, std::initializer_list<const char*> add,
                           std::initializer_list<const char*> remove) {
  for (const char* a : add) set.insert(a);
  for (const char* r : remove) set.erase(r);
  return set;
}

TEST(ImportTable, EachProgramImportsOnlyLibrariesThatWindowsTakesFromItsOwnFolder) {
  const Program programs[] = {
      // The common controls as well: the manifest names version 6, which Windows takes from its
      // side-by-side store (the manifest's own test checks that dependency).
      {"QENFanlet.exe", FANLET_WINDOW_EXE, With(kKnownLibraries, {"comctl32.dll"}, {})},
      // The console program needs no window: not user32, nor the libraries that bring it in.
      {"fanlet.exe", FANLET_CONSOLE_EXE,
       With(kKnownLibraries, {},
            {"user32.dll", "gdi32.dll", "ole32.dll", "oleaut32.dll", "shell32.dll", "comdlg32.dll", "shlwapi.dll",
             "imm32.dll"})},
  };
  for (const Program& p : programs) {
    SCOPED_TRACE(p.name);
    const ImportTable table = ImportsOf(WindowsPath(p.built));
    ASSERT_EQ(table.error, "");
    // Read, not empty: every program imports kernel32.
    EXPECT_NE(std::find(table.imports.begin(), table.imports.end(), "kernel32.dll"), table.imports.end());
    for (const std::string& name : table.imports) EXPECT_TRUE(p.allowed.count(name)) << "imports " << name;
    for (const std::string& name : table.delayImports) EXPECT_TRUE(p.allowed.count(name)) << "delay-imports " << name;
  }
}

// A small 64-bit image laid out by hand: headers, then one section at offset 0x1000 of the image
// (0x200 in the file) holding an import directory naming KERNEL32.dll and a delay-import directory
// naming WINMM.dll.
std::vector<unsigned char> SmallImage() {
  std::vector<unsigned char> image(0x400);
  const auto put = [&](size_t offset, const auto& value) { std::memcpy(image.data() + offset, &value, sizeof value); };
  IMAGE_DOS_HEADER dos{};
  dos.e_magic = IMAGE_DOS_SIGNATURE;
  dos.e_lfanew = 0x40;
  put(0, dos);
  IMAGE_NT_HEADERS64 nt{};
  nt.Signature = IMAGE_NT_SIGNATURE;
  nt.FileHeader.Machine = IMAGE_FILE_MACHINE_AMD64;
  nt.FileHeader.NumberOfSections = 1;
  nt.FileHeader.SizeOfOptionalHeader = sizeof(IMAGE_OPTIONAL_HEADER64);
  nt.OptionalHeader.Magic = IMAGE_NT_OPTIONAL_HDR64_MAGIC;
  nt.OptionalHeader.ImageBase = 0x140000000;
  nt.OptionalHeader.NumberOfRvaAndSizes = IMAGE_NUMBEROF_DIRECTORY_ENTRIES;
  nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT] = {0x1000, 2 * sizeof(IMAGE_IMPORT_DESCRIPTOR)};
  nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT] = {0x1100, 2 * sizeof(IMAGE_DELAYLOAD_DESCRIPTOR)};
  put(0x40, nt);
  IMAGE_SECTION_HEADER section{};
  std::memcpy(section.Name, ".idata", 6);
  section.VirtualAddress = 0x1000;
  section.Misc.VirtualSize = 0x200;
  section.SizeOfRawData = 0x200;
  section.PointerToRawData = 0x200;
  put(0x40 + sizeof(IMAGE_NT_HEADERS64), section);
  IMAGE_IMPORT_DESCRIPTOR import{};
  import.Name = 0x1180;
  import.FirstThunk = 0x1190;
  put(0x200, import);  // followed by an empty descriptor, the end
  IMAGE_DELAYLOAD_DESCRIPTOR delay{};
  delay.Attributes.RvaBased = 1;
  delay.DllNameRVA = 0x11A0;
  put(0x300, delay);
  std::memcpy(image.data() + 0x380, "KERNEL32.dll", 13);
  std::memcpy(image.data() + 0x3A0, "WINMM.dll", 10);
  return image;
}

TEST(ImportTable, TheReaderFindsImportsAndDelayImportsAndRefusesWhatIsCutShort) {
  const ImportTable whole = PeFile(SmallImage()).Imports();
  EXPECT_EQ(whole.error, "");
  EXPECT_EQ(whole.imports, std::vector<std::string>{"kernel32.dll"});
  EXPECT_EQ(whole.delayImports, std::vector<std::string>{"winmm.dll"});

  const struct {
    size_t size;
    const char* error;
  } cuts[] = {
      {0x20, "no DOS header"},
      {0x100, "no NT headers"},
      {0x150, "section table cut short"},
      {0x210, "import directory cut short"},
      {0x380, "import name outside the file"},
      {0x3A0, "delay-import name outside the file"},
  };
  for (const auto& cut : cuts) {
    std::vector<unsigned char> image = SmallImage();
    image.resize(cut.size);
    EXPECT_EQ(PeFile(std::move(image)).Imports().error, cut.error) << cut.size << " bytes";
  }

  // And on a real program, whose imports are known.
  const ImportTable window = ImportsOf(WindowsPath(FANLET_WINDOW_EXE));
  ASSERT_EQ(window.error, "");
  for (const char* name : {"user32.dll", "gdi32.dll", "comctl32.dll"}) {
    EXPECT_NE(std::find(window.imports.begin(), window.imports.end(), name), window.imports.end()) << name;
  }
}

}  // namespace
