#pragma once
// A small, strict JSON reader (RFC 8259) for tests that check what a program printed.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct JsonValue {
  enum class Type { Null, Bool, Number, String, Array, Object } type = Type::Null;
  bool boolean = false;
  double number = 0;
  std::wstring string;
  std::vector<JsonValue> array;
  std::map<std::wstring, JsonValue> object;
  std::vector<std::wstring> keys;  // object keys in the order written

  // The whole text as one value (blanks around it allowed); nullopt when it is not JSON.
  static std::optional<JsonValue> Parse(const std::string& utf8);
};

}  // namespace testing_support
