#include "JsonValue.h"

#include <cstdlib>
#include <cstring>

#include "console/Utf8.h"

namespace testing_support {

namespace {

class Reader {
 public:
  explicit Reader(const std::string& text) : s_(text) {}

  std::optional<JsonValue> Document() {
    auto v = Value();
    Blanks();
    if (!v || i_ != s_.size()) return std::nullopt;
    return v;
  }

 private:
  void Blanks() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r' || s_[i_] == '\n')) ++i_;
  }
  bool Take(char c) {
    Blanks();
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  bool Word(const char* w) {
    const std::string word(w);
    if (s_.compare(i_, word.size(), word) != 0) return false;
    i_ += word.size();
    return true;
  }

  std::optional<JsonValue> Value() {
    Blanks();
    if (i_ >= s_.size()) return std::nullopt;
    JsonValue v;
    const char c = s_[i_];
    if (c == '{') return Object();
    if (c == '[') return Array();
    if (c == '"') {
      auto text = String();
      if (!text) return std::nullopt;
      v.type = JsonValue::Type::String;
      v.string = *text;
      return v;
    }
    if (Word("true")) return v.type = JsonValue::Type::Bool, v.boolean = true, v;
    if (Word("false")) return v.type = JsonValue::Type::Bool, v;
    if (Word("null")) return v;
    return Number();
  }

  std::optional<JsonValue> Number() {
    const size_t begin = i_;
    if (i_ < s_.size() && s_[i_] == '-') ++i_;
    if (i_ >= s_.size() || !isdigit(static_cast<unsigned char>(s_[i_]))) return std::nullopt;
    if (s_[i_] == '0' && i_ + 1 < s_.size() && isdigit(static_cast<unsigned char>(s_[i_ + 1]))) return std::nullopt;
    while (i_ < s_.size() && (isdigit(static_cast<unsigned char>(s_[i_])) || strchr(".eE+-", s_[i_]))) ++i_;
    JsonValue v;
    v.type = JsonValue::Type::Number;
    char* end = nullptr;
    const std::string digits = s_.substr(begin, i_ - begin);
    v.number = std::strtod(digits.c_str(), &end);
    if (end != digits.c_str() + digits.size()) return std::nullopt;
    return v;
  }

  std::optional<std::wstring> String() {
    if (s_[i_] != '"') return std::nullopt;
    ++i_;
    std::string raw;       // UTF-8 between escapes
    std::wstring out;
    auto flush = [&] {
      out += core::FromUtf8(raw);
      raw.clear();
    };
    while (i_ < s_.size()) {
      const unsigned char c = static_cast<unsigned char>(s_[i_++]);
      if (c == '"') {
        flush();
        return out;
      }
      if (c < 0x20) return std::nullopt;
      if (c != '\\') {
        raw += static_cast<char>(c);
        continue;
      }
      if (i_ >= s_.size()) return std::nullopt;
      flush();
      const char e = s_[i_++];
      switch (e) {
        case '"': out += L'"'; break;
        case '\\': out += L'\\'; break;
        case '/': out += L'/'; break;
        case 'b': out += L'\b'; break;
        case 'f': out += L'\f'; break;
        case 'n': out += L'\n'; break;
        case 'r': out += L'\r'; break;
        case 't': out += L'\t'; break;
        case 'u': {
          if (i_ + 4 > s_.size()) return std::nullopt;
          const std::string hex = s_.substr(i_, 4);
          if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return std::nullopt;
          out += static_cast<wchar_t>(std::strtoul(hex.c_str(), nullptr, 16));
          i_ += 4;
          break;
        }
        default: return std::nullopt;
      }
    }
    return std::nullopt;
  }

  std::optional<JsonValue> Array() {
    ++i_;
    JsonValue v;
    v.type = JsonValue::Type::Array;
    if (Take(']')) return v;
    do {
      auto item = Value();
      if (!item) return std::nullopt;
      v.array.push_back(std::move(*item));
    } while (Take(','));
    if (!Take(']')) return std::nullopt;
    return v;
  }

  std::optional<JsonValue> Object() {
    ++i_;
    JsonValue v;
    v.type = JsonValue::Type::Object;
    if (Take('}')) return v;
    do {
      Blanks();
      if (i_ >= s_.size()) return std::nullopt;
      auto key = String();
      if (!key || !Take(':')) return std::nullopt;
      auto item = Value();
      if (!item || v.object.count(*key)) return std::nullopt;
      v.keys.push_back(*key);
      v.object.emplace(*key, std::move(*item));
    } while (Take(','));
    if (!Take('}')) return std::nullopt;
    return v;
  }

  const std::string& s_;
  size_t i_ = 0;
};

}  // namespace

std::optional<JsonValue> JsonValue::Parse(const std::string& utf8) { return Reader(utf8).Document(); }

}  // namespace testing_support
