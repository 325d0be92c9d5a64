// A process that copies with the engine until it is ended: for the tests that end a run by
// killing its process part-way. Arguments: the file, the start folder.
#include <windows.h>

#include "engine/CopyRun.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  engine::CopyOptions options;
  options.file = argv[1];
  engine::CopyRun run(options);
  run.Run({argv[2]}, [](const engine::FolderResult&) {});
  return 0;
}
