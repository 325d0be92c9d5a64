// A process that copies with the engine until it is ended: for the tests that end a run by
// killing its process part-way. Arguments: the file, the start folder.
// Or "hold" and a file: holds that file open with no sharing until ended, as a live writer
// holds its temporary file.
#include <windows.h>

#include "engine/CopyRun.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  if (std::wstring(argv[1]) == L"hold") {
    HANDLE file = ::CreateFileW(argv[2], GENERIC_WRITE | DELETE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 3;
    ::Sleep(INFINITE);
  }
  engine::CopyOptions options;
  options.file = argv[1];
  engine::CopyRun run(options);
  run.Run({argv[2]}, [](const engine::FolderResult&) {});
  return 0;
}
