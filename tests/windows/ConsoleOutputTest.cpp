// What fanlet writes to a console: wide text through the console API, the progress line.
#include <gtest/gtest.h>

#include <string>

#include "ConsoleProcess.h"
#include "console/ConsoleStream.h"
#include "console/ProgressLine.h"

namespace {

// A console of our own, standard output and error pointed at its screen for the test's length.
class OwnConsole {
 public:
  OwnConsole() {
    testing_support::EnsureConsole();
    screen_ = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
    oldOut_ = ::GetStdHandle(STD_OUTPUT_HANDLE);
    oldErr_ = ::GetStdHandle(STD_ERROR_HANDLE);
    if (Ready()) {
      ::SetStdHandle(STD_OUTPUT_HANDLE, screen_);
      ::SetStdHandle(STD_ERROR_HANDLE, screen_);
    }
  }
  ~OwnConsole() {
    ::SetStdHandle(STD_OUTPUT_HANDLE, oldOut_);
    ::SetStdHandle(STD_ERROR_HANDLE, oldErr_);
    if (Ready()) ::CloseHandle(screen_);
  }
  bool Ready() const { return screen_ != INVALID_HANDLE_VALUE; }
  COORD Cursor() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ::GetConsoleScreenBufferInfo(screen_, &info);
    return info.dwCursorPosition;
  }
  // The characters on a row, without the blanks at its end.
  std::wstring Row(SHORT y) const {
    wchar_t text[512] = {};
    DWORD got = 0;
    ::ReadConsoleOutputCharacterW(screen_, text, 200, COORD{0, y}, &got);
    std::wstring row(text, got);
    while (!row.empty() && row.back() == L' ') row.pop_back();
    return row;
  }

 private:
  HANDLE screen_ = INVALID_HANDLE_VALUE;
  HANDLE oldOut_ = nullptr, oldErr_ = nullptr;
};

TEST(ConsoleOutput, AConsoleGetsWideTextWhateverTheCodePage) {
  OwnConsole screen;
  ASSERT_TRUE(screen.Ready());
  console::ConsoleStream out(STD_OUTPUT_HANDLE);
  ASSERT_TRUE(out.IsConsole());
  const SHORT row = screen.Cursor().Y;
  const std::wstring names = L"copied \x4e2d\x6587 \x0394\x03b5\x03bb\x03c4\x03b1 \x0417\x043e\x044f";
  out.WriteLine(names);
  EXPECT_EQ(screen.Row(row), names);
  EXPECT_EQ(screen.Cursor().X, 0);
  EXPECT_EQ(screen.Cursor().Y, row + 1);
}

TEST(ConsoleOutput, ProgressLineIsRedrawnAtMostTenTimesASecondAndCleared) {
  OwnConsole screen;
  ASSERT_TRUE(screen.Ready());
  console::ConsoleStream err(STD_ERROR_HANDLE);
  console::ProgressLine progress(err);
  ASSERT_TRUE(progress.Active());
  const SHORT row = screen.Cursor().Y;
  progress.Update(L"1,000 folders, 990 copied");
  EXPECT_EQ(screen.Row(row), L"1,000 folders, 990 copied");
  progress.Update(L"1,001 folders, 991 copied");  // too soon: not drawn
  EXPECT_EQ(screen.Row(row), L"1,000 folders, 990 copied");
  ::Sleep(150);
  progress.Update(L"1,500 folders");  // shorter: the rest of the old line is blanked
  EXPECT_EQ(screen.Row(row), L"1,500 folders");
  EXPECT_EQ(screen.Cursor().Y, row) << "the progress line stays on its line";
  progress.Clear();
  EXPECT_EQ(screen.Row(row), L"");
  EXPECT_EQ(screen.Cursor().X, 0);
}

TEST(ConsoleOutput, ARedirectedStreamIsUtf8AndShowsNoProgress) {
  wchar_t temp[MAX_PATH];
  ::GetTempPathW(MAX_PATH, temp);
  const std::wstring path = std::wstring(temp) + L"fanlet-redirect-" + std::to_wstring(::GetCurrentProcessId()) + L".txt";
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  const HANDLE old = ::GetStdHandle(STD_ERROR_HANDLE);
  ::SetStdHandle(STD_ERROR_HANDLE, file);
  {
    console::ConsoleStream err(STD_ERROR_HANDLE);
    console::ProgressLine progress(err);
    EXPECT_FALSE(err.IsConsole());
    EXPECT_FALSE(progress.Active());
    progress.Update(L"12 folders");
    progress.Clear();
    err.WriteLine(L"\x4e2d \x00e9");
  }
  ::SetStdHandle(STD_ERROR_HANDLE, old);
  char bytes[64] = {};
  DWORD got = 0;
  ::SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  ::ReadFile(file, bytes, sizeof bytes, &got, nullptr);
  ::CloseHandle(file);
  EXPECT_EQ(std::string(bytes, got), "\xe4\xb8\xad \xc3\xa9\r\n");
}

}  // namespace
