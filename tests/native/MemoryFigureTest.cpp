#include "core/MemoryFigure.h"

#include <gtest/gtest.h>

namespace {

TEST(MemoryFigure, WholeKilobytesTruncatedInDecimalWithUnit) {
  const struct {
    std::uint64_t bytes;
    const wchar_t* shown;
  } cases[] = {
      {0, L"0 KB"},
      {1023, L"0 KB"},
      {1024, L"1 KB"},
      {134217728, L"131072 KB"},
      {134217728 + 1023, L"131072 KB"},           // the remainder below 1024 is dropped
      {0xFFFFFFFFull, L"4194303 KB"},              // the most a 32-bit count could say
      {0x100000000ull, L"4194304 KB"},             // 4 GB itself
      {17179869184ull, L"16777216 KB"},            // 16 GB, whole
      {25769803776ull + 512, L"25165824 KB"},      // 24 GB and a bit
      {0xFFFFFFFFFFFFFFFFull, L"18014398509481983 KB"},
  };
  for (const auto& c : cases) EXPECT_EQ(core::MemoryFigure(c.bytes), c.shown) << c.bytes;
}

}  // namespace
