#include "platform/Exception.h"

#include <windows.h>

#include <new>

// The constructor records its caller's address, so it must stay a call of its own.
#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#define FANLET_NOINLINE __declspec(noinline)
#define FANLET_RETURN_ADDRESS() _ReturnAddress()
#else
#define FANLET_NOINLINE __attribute__((noinline))
#define FANLET_RETURN_ADDRESS() __builtin_return_address(0)
#endif

namespace platform {

namespace {
std::wstring Widen(const char* text) {
  const int n = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 1) return {};
  std::wstring out(static_cast<size_t>(n - 1), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), n);
  return out;
}
}  // namespace

FANLET_NOINLINE Exception::Exception(std::wstring message, const char* className)
    : std::runtime_error("QENFanlet error"),
      message_(std::move(message)),
      className_(className),
      address_(FANLET_RETURN_ADDRESS()) {}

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

}  // namespace platform
