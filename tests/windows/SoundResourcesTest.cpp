// The sounds the program carries: the click in its exact format, and the four others, each a
// wave a sound player can play.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "look/TFlatSound.h"

using look::TSoundEvent;

namespace {

// Whatever the reader does not find stays zero, empty or false. A false riff means that the
// resource is missing or its header is wrong, so the tests assert it before they look at the rest.
struct Wave {
  bool riff = false;
  uint32_t fileSize = 0, riffSize = 0;
  uint16_t formatTag = 0, channels = 0, blockAlign = 0, bitsPerSample = 0;
  uint32_t samplesPerSecond = 0, bytesPerSecond = 0;
  uint32_t fmtSize = 0, factSize = 0, dataSize = 0;
  std::vector<std::string> chunks;
  int peak = 0;  // largest sample magnitude
};

// Reads a WAVE resource of this program the way a sound player would: chunk by chunk.
Wave ReadWaveResource(const wchar_t* name) {
  Wave w;
  HRSRC res = ::FindResourceW(nullptr, name, L"WAVE");
  if (!res) return w;
  const auto* p = static_cast<const uint8_t*>(::LockResource(::LoadResource(nullptr, res)));
  w.fileSize = ::SizeofResource(nullptr, res);
  // Copying with memcpy allows reads at offsets that are not aligned. The bytes are taken in the
  // machine's order, little-endian as in the file.
  auto u16 = [&](size_t at) { uint16_t v; memcpy(&v, p + at, 2); return v; };
  auto u32 = [&](size_t at) { uint32_t v; memcpy(&v, p + at, 4); return v; };
  if (w.fileSize < 12 || memcmp(p, "RIFF", 4) != 0 || memcmp(p + 8, "WAVE", 4) != 0) return w;
  w.riff = true;
  w.riffSize = u32(4);
  for (size_t at = 12; at + 8 <= w.fileSize;) {
    const std::string id(reinterpret_cast<const char*>(p + at), 4);
    const uint32_t size = u32(at + 4);
    const size_t body = at + 8;
    // A chunk that claims more bytes than are left ends the walk and is not listed in chunks.
    if (body + size > w.fileSize) break;
    w.chunks.push_back(id);
    if (id == "fmt ") {
      w.fmtSize = size;
      w.formatTag = u16(body);
      w.channels = u16(body + 2);
      w.samplesPerSecond = u32(body + 4);
      w.bytesPerSecond = u32(body + 8);
      w.blockAlign = u16(body + 12);
      w.bitsPerSample = u16(body + 14);
    } else if (id == "fact") {
      w.factSize = size;
    } else if (id == "data") {
      w.dataSize = size;
      // The data is read as 16-bit samples whatever bitsPerSample says, and an odd last byte is
      // left out.
      for (size_t i = 0; i + 1 < size; i += 2) {
        int16_t s;
        memcpy(&s, p + body + i, 2);
        // Widened to int first, so that -32768 gives 32768, which int16_t cannot hold.
        w.peak = std::max(w.peak, std::abs(static_cast<int>(s)));
      }
    }
    // Chunks start at even offsets: after a body of 5 bytes one padding byte is skipped, after the
    // 4862 bytes of the click none.
    at = body + size + (size & 1);
  }
  return w;
}

TEST(ClickSoundResources, TheClickIsA4918BytePcmWaveOfAbout110Milliseconds) {
  const Wave w = ReadWaveResource(look::TFlatSound::ResourceName(TSoundEvent::seBtnClick));
  ASSERT_TRUE(w.riff);
  EXPECT_EQ(w.fileSize, 4918u);
  EXPECT_EQ(w.riffSize, 4918u - 8);
  EXPECT_EQ(w.chunks, (std::vector<std::string>{"fmt ", "fact", "data"}));
  EXPECT_EQ(w.formatTag, 1);  // PCM
  EXPECT_EQ(w.channels, 1);
  EXPECT_EQ(w.samplesPerSecond, 22050u);
  EXPECT_EQ(w.bytesPerSecond, 44100u);
  EXPECT_EQ(w.blockAlign, 2);
  EXPECT_EQ(w.bitsPerSample, 16);
  EXPECT_EQ(w.factSize, 4u);
  EXPECT_EQ(w.dataSize, 4862u);
  // 2431 samples: 110 ms at 22050 per second. And it is a sound, not silence.
  EXPECT_EQ(w.dataSize / w.blockAlign * 1000 / w.samplesPerSecond, 110u);
  EXPECT_GT(w.peak, 8000);
}

TEST(ClickSoundResources, EverySoundEventNamesAPlayableWaveOfTheProgram) {
  // The names are written out here a second time, so a changed mapping in ResourceName fails even
  // when the other resource is a good wave.
  const std::map<TSoundEvent, std::wstring> names = {
      {TSoundEvent::seBtnClick, L"ENC_001"},   {TSoundEvent::seMenu, L"ENC_002"},
      {TSoundEvent::seMenuClick, L"ENC_003"},  {TSoundEvent::seMoveIntoBtn, L"ENC_004"},
      {TSoundEvent::sePanelExpand, L"ENC_005"}};
  for (const auto& [event, name] : names) {
    SCOPED_TRACE(::testing::Message() << std::string(name.begin(), name.end()));
    EXPECT_EQ(look::TFlatSound::ResourceName(event), name);
    const Wave w = ReadWaveResource(name.c_str());
    ASSERT_TRUE(w.riff);
    EXPECT_EQ(w.riffSize + 8, w.fileSize);
    EXPECT_EQ(w.formatTag, 1);
    // For one channel of 16 bits this gives 1 * 16 / 8 = 2 bytes, and at 22050 samples per second
    // the next check expects 44100.
    EXPECT_EQ(w.blockAlign, w.channels * w.bitsPerSample / 8);
    EXPECT_EQ(w.bytesPerSecond, w.samplesPerSecond * w.blockAlign);
    EXPECT_GT(w.dataSize, 0u);
    EXPECT_GT(w.peak, 1000);
  }
}

}  // namespace
