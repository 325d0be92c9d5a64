#pragma once
// Alternate data streams through the platform's own stream calls.
#include "engine/StreamAccess.h"

namespace engine {

class PlatformStreams : public StreamAccess {
 public:
  std::vector<NamedStream> Read(const std::wstring& file) override;
  DWORD Write(const std::wstring& file, const NamedStream& stream) override;
};

}  // namespace engine
