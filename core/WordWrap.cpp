#include "core/WordWrap.h"

#include <algorithm>

namespace core {

namespace {

void WrapParagraph(std::wstring_view para, int width, const TextMeasure& measure, std::vector<std::wstring>& out) {
  std::wstring line;
  size_t i = 0;
  const size_t n = para.size();
  while (i < n) {
    // One word with the blanks in front of it.
    size_t wordStart = i;
    while (wordStart < n && para[wordStart] == L' ') ++wordStart;
    size_t wordEnd = wordStart;
    while (wordEnd < n && para[wordEnd] != L' ') ++wordEnd;
    if (wordStart == wordEnd) break;  // blanks at the end take no room
    std::wstring candidate = line;
    candidate.append(para.substr(i, wordEnd - i));
    if (!line.empty() && measure(candidate) > width) {
      out.push_back(line);
      line.assign(para.substr(wordStart, wordEnd - wordStart));
    } else {
      line = std::move(candidate);
    }
    i = wordEnd;
  }
  out.push_back(line);
}

}  // namespace

std::vector<std::wstring> WrapText(std::wstring_view text, int width, const TextMeasure& measure) {
  std::vector<std::wstring> lines;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != L'\r' && text[i] != L'\n') continue;
    WrapParagraph(text.substr(start, i - start), width, measure, lines);
    if (i + 1 < text.size() && text[i] == L'\r' && text[i + 1] == L'\n') ++i;
    start = i + 1;
  }
  return lines;
}

int WidestLine(const std::vector<std::wstring>& lines, const TextMeasure& measure) {
  int widest = 0;
  for (const auto& l : lines) widest = std::max(widest, measure(l));
  return widest;
}

}  // namespace core
