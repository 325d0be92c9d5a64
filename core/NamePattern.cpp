#include "core/NamePattern.h"

namespace core {

bool MatchesPattern(std::wstring_view name, std::wstring_view pattern) {
  // Greedy with one backtrack point, the last "*": linear in practice, never exponential.
  size_t n = 0, p = 0;
  size_t starAt = std::wstring_view::npos, resumeAt = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == L'?' || pattern[p] == name[n])) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == L'*') {
      starAt = p++;
      resumeAt = n;
    } else if (starAt != std::wstring_view::npos) {
      p = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == L'*') ++p;
  return p == pattern.size();
}

}  // namespace core
