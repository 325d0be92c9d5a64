#pragma once
// Alternate data streams through the platform's own stream calls.
#include "engine/StreamAccess.h"

namespace engine {

class PlatformStreams : public StreamAccess {
 public:
  DWORD Read(const std::wstring& file, std::vector<NamedStream>& streams) override;
  DWORD Write(const platform::FileInFolder& copy, const NamedStream& stream) override;
};

}  // namespace engine
