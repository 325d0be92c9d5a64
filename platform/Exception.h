#pragma once
#include <string>
#include <stdexcept>

namespace platform {

// The program's error: a message for the error box and a class name for the start-up box.
class Exception : public std::runtime_error {
 public:
  explicit Exception(std::wstring message, const char* className = "Exception");
  const std::wstring& Message() const { return message_; }
  const char* ClassName() const { return className_; }
  // Where the error was raised: the code that called the constructor.
  void* Address() const { return address_; }

 private:
  std::wstring message_;
  const char* className_;
  void* address_;
};

// The message and class name of whatever exception is being handled.
struct ErrorInfo {
  std::wstring message;
  std::string className;
  void* address = nullptr;
};
ErrorInfo DescribeCurrentException();

}  // namespace platform
