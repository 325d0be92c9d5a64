#include "FileTree.h"

#include <algorithm>
#include <stdexcept>

#include "ui/Scoped.h"

namespace testing_support {

std::wstring Verbatim(const std::wstring& absolute) {
  return absolute.rfind(L"\\\\?\\", 0) == 0 ? absolute : L"\\\\?\\" + absolute;
}

TempTree::TempTree() {
  static unsigned serial = 0;
  wchar_t temp[MAX_PATH];
  ::GetTempPathW(MAX_PATH, temp);
  std::wstring base(temp);
  while (!base.empty() && base.back() == L'\\') base.pop_back();
  root_ = base + L"\\fanlet-" + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(++serial);
  RemoveTree(root_);
  MakeFolder(root_);
}

TempTree::~TempTree() { RemoveTree(root_); }

void MakeFolder(const std::wstring& path, DWORD attributes) {
  if (!::CreateDirectoryW(Verbatim(path).c_str(), nullptr)) throw std::runtime_error("CreateDirectoryW failed");
  if (attributes && !::SetFileAttributesW(Verbatim(path).c_str(), attributes))
    throw std::runtime_error("SetFileAttributesW failed");
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  ui::UniqueFile f(::CreateFileW(Verbatim(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  DWORD written = 0;
  if (!f || !::WriteFile(f.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
      written != bytes.size())
    throw std::runtime_error("WriteBytes failed");
}

std::optional<std::string> ReadBytes(const std::wstring& path) {
  ui::UniqueFile f(::CreateFileW(Verbatim(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr));
  if (!f) return std::nullopt;
  std::string out;
  char buf[65536];
  DWORD got = 0;
  while (::ReadFile(f.get(), buf, sizeof buf, &got, nullptr) && got) out.append(buf, got);
  return out;
}

std::vector<std::wstring> Entries(const std::wstring& folder) {
  std::vector<std::wstring> out;
  WIN32_FIND_DATAW d;
  ui::UniqueFind find(::FindFirstFileW((Verbatim(folder) + L"\\*").c_str(), &d));
  if (!find) return out;
  do {
    const std::wstring name = d.cFileName;
    if (name != L"." && name != L"..") out.push_back(name);
  } while (::FindNextFileW(find.get(), &d));
  std::sort(out.begin(), out.end());
  return out;
}

DWORD Attributes(const std::wstring& path) { return ::GetFileAttributesW(Verbatim(path).c_str()); }

void RemoveTree(const std::wstring& path) {
  const std::wstring v = Verbatim(path);
  const DWORD attr = ::GetFileAttributesW(v.c_str());
  if (attr == INVALID_FILE_ATTRIBUTES) return;
  ::SetFileAttributesW(v.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (!(attr & FILE_ATTRIBUTE_DIRECTORY)) {
    ::DeleteFileW(v.c_str());
    return;
  }
  for (const std::wstring& name : Entries(path)) RemoveTree(path + L"\\" + name);
  ::RemoveDirectoryW(v.c_str());
}

std::string SomeBytes(unsigned seed, size_t size) {
  std::string out(size, '\0');
  unsigned x = seed * 2654435761u + 1;
  for (size_t i = 0; i < size; ++i) {
    x = x * 1103515245u + 12345u;
    out[i] = static_cast<char>((x >> 16) & 0xFF);
  }
  return out;
}

}  // namespace testing_support
