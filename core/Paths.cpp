#include "core/Paths.h"

namespace core {

namespace {
constexpr std::wstring_view kVerbatim = L"\\\\?\\";
constexpr std::wstring_view kDevice = L"\\\\.\\";

bool StartsWith(std::wstring_view s, std::wstring_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool IsDriveAbsolute(std::wstring_view p) {
  return p.size() >= 3 && ((p[0] >= L'A' && p[0] <= L'Z') || (p[0] >= L'a' && p[0] <= L'z')) && p[1] == L':' &&
         p[2] == L'\\';
}
}  // namespace

std::wstring ExtractFileName(std::wstring_view path) {
  const size_t cut = path.find_last_of(L"\\/:");
  return std::wstring(cut == std::wstring_view::npos ? path : path.substr(cut + 1));
}

std::wstring JoinPath(std::wstring_view folder, std::wstring_view name) {
  std::wstring out;
  out.reserve(folder.size() + 1 + name.size());
  out.append(folder);
  if (folder.empty() || (folder.back() != L'\\' && folder.back() != L'/')) out += L'\\';
  out.append(name);
  return out;
}

std::wstring SearchPattern(std::wstring_view folder) { return JoinPath(folder, L"*.*"); }

bool NeedsVerbatimForm(std::wstring_view name) {
  return !name.empty() && name != L"." && name != L".." && (name.back() == L'.' || name.back() == L' ');
}

std::wstring VerbatimForm(std::wstring_view fullPath) {
  std::wstring out;
  if (StartsWith(fullPath, kVerbatim)) {
    out = fullPath;
  } else if (StartsWith(fullPath, kDevice)) {
    out.append(kVerbatim).append(fullPath.substr(kDevice.size()));
  } else if (StartsWith(fullPath, L"\\\\") && fullPath.size() > 2) {
    out.append(kVerbatim).append(L"UNC\\").append(fullPath.substr(2));
  } else if (IsDriveAbsolute(fullPath)) {
    out.append(kVerbatim).append(fullPath);
  } else {
    return {};
  }
  while (!out.empty() && out.back() == L'\\') out.pop_back();
  return out;
}

std::wstring PlatformFinalName(std::wstring_view name) {
  size_t end = name.size();
  while (end > 0 && (name[end - 1] == L'.' || name[end - 1] == L' ')) --end;
  return std::wstring(name.substr(0, end));
}

std::wstring CopyDestination(std::wstring_view folder, std::wstring_view fileName,
                             const std::function<std::wstring(const std::wstring&)>& fullPathOf) {
  return CopyDestination(folder, {}, fileName, fullPathOf);
}

std::wstring CopyDestination(std::wstring_view folder, std::wstring_view subPath, std::wstring_view fileName,
                             const std::function<std::wstring(const std::wstring&)>& fullPathOf) {
  if (fileName.empty() || fileName == L"." || fileName == L"..") return {};
  auto below = [&](std::wstring base, bool verbatim) {
    if (subPath.empty()) return base;
    std::wstring sub(subPath);
    if (verbatim)  // a verbatim path takes no "/" for a separator
      for (wchar_t& c : sub)
        if (c == L'/') c = L'\\';
    return JoinPath(base, sub);
  };
  const size_t cut = folder.rfind(L'\\');
  if (cut != std::wstring_view::npos && NeedsVerbatimForm(folder.substr(cut + 1)) && !StartsWith(folder, kVerbatim)) {
    const std::wstring start = VerbatimForm(fullPathOf(std::wstring(folder.substr(0, cut))));
    const std::wstring name = PlatformFinalName(fileName);
    if (!start.empty() && !name.empty()) return JoinPath(below(JoinPath(start, folder.substr(cut + 1)), true), name);
  }
  return JoinPath(below(std::wstring(folder), StartsWith(folder, kVerbatim)), fileName);
}

std::optional<std::vector<std::wstring>> SubPathSegments(std::wstring_view subPath) {
  if (subPath.empty() || subPath[0] == L'\\' || subPath[0] == L'/' || subPath.find(L':') != std::wstring_view::npos)
    return std::nullopt;
  std::vector<std::wstring> segments;
  size_t from = 0;
  while (from <= subPath.size()) {
    size_t to = subPath.find_first_of(L"\\/", from);
    if (to == std::wstring_view::npos) to = subPath.size();
    const std::wstring_view segment = subPath.substr(from, to - from);
    // Trailing dots and blanks are dropped by the platform: "..." and ". ." also mean "..".
    if (!segment.empty()) {
      if (PlatformFinalName(segment).empty()) return std::nullopt;
      segments.emplace_back(segment);
    }
    from = to + 1;
  }
  if (segments.empty()) return std::nullopt;
  return segments;
}

}  // namespace core
