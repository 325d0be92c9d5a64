#include "ui/Exception.h"

#include <windows.h>

#include <new>

namespace ui {

namespace {
std::wstring Widen(const char* text) {
  const int n = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 1) return {};
  std::wstring out(static_cast<size_t>(n - 1), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), n);
  return out;
}
}  // namespace

__attribute__((noinline)) Exception::Exception(std::wstring message, const char* className)
    : std::runtime_error("QENFanlet error"),
      message_(std::move(message)),
      className_(className),
      address_(__builtin_return_address(0)) {}

ErrorInfo DescribeCurrentException() {
  try {
    throw;
  } catch (const Exception& e) {
    return {e.Message(), e.ClassName(), e.Address()};
  } catch (const std::bad_alloc&) {
    return {L"Out of memory", "EOutOfMemory", nullptr};
  } catch (const std::exception& e) {
    return {Widen(e.what()), "Exception", nullptr};
  } catch (...) {
    return {L"Unknown error", "Exception", nullptr};
  }
}

}  // namespace ui
