#pragma once
// The bytes of a --from list: a file, or standard input for "-".
#include <cstdint>
#include <string>

namespace console {

struct StartListSource {
  std::string bytes;
  std::uint32_t error = 0;  // the platform's code when the list could not be read

  static StartListSource Read(const std::wstring& name);
};

}  // namespace console
