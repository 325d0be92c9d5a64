// The pictures the program carries, read back from its own resources.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<BYTE> Resource(const wchar_t* name, const wchar_t* type) {
  HRSRC info = ::FindResourceW(nullptr, name, type);
  if (!info) return {};
  const BYTE* data = static_cast<const BYTE*>(::LockResource(::LoadResource(nullptr, info)));
  return std::vector<BYTE>(data, data + ::SizeofResource(nullptr, info));
}

template <class T>
T Read(const std::vector<BYTE>& b, size_t at) {
  T v{};
  if (at + sizeof(T) <= b.size()) std::memcpy(&v, b.data() + at, sizeof(T));
  return v;
}

// A 1-bit mask row is padded to four bytes; a set bit is a transparent pixel.
bool MaskBit(const std::vector<BYTE>& image, size_t maskAt, int size, int x, int yFromTop) {
  const size_t stride = ((size + 31) / 32) * 4;
  const size_t row = static_cast<size_t>(size - 1 - yFromTop);
  return (image[maskAt + row * stride + x / 8] >> (7 - x % 8)) & 1;
}

TEST(Art, MainIconHasThreeSizesIn256ColoursWithMasks) {
  const std::vector<BYTE> group = Resource(L"MAINICON", RT_GROUP_ICON);
  ASSERT_GE(group.size(), 6u);
  EXPECT_EQ(Read<WORD>(group, 2), 1);  // icons
  const WORD count = Read<WORD>(group, 4);
  ASSERT_EQ(count, 3);
  std::vector<int> sizes;
  for (WORD i = 0; i < count; ++i) {
    const size_t e = 6 + 14 * i;
    const int size = Read<BYTE>(group, e);
    sizes.push_back(size);
    EXPECT_EQ(Read<BYTE>(group, e + 1), size);
    EXPECT_EQ(Read<WORD>(group, e + 6), 8) << size;  // bits per pixel
    const std::vector<BYTE> image = Resource(MAKEINTRESOURCEW(Read<WORD>(group, e + 12)), RT_ICON);
    ASSERT_GE(image.size(), 40u);
    EXPECT_EQ(Read<LONG>(image, 4), size);
    EXPECT_EQ(Read<LONG>(image, 8), 2 * size) << "colours and mask";
    EXPECT_EQ(Read<WORD>(image, 14), 8);
    const size_t colours = 40 + 256 * 4 + static_cast<size_t>(size) * size;
    const size_t mask = ((size + 31) / 32) * 4 * static_cast<size_t>(size);
    ASSERT_EQ(image.size(), colours + mask) << size;
    // Transparent around the folder, opaque in its middle.
    EXPECT_TRUE(MaskBit(image, colours, size, 0, 0)) << size;
    EXPECT_FALSE(MaskBit(image, colours, size, size / 2, size * 3 / 4)) << size;
    HICON icon = static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, size, size, 0));
    EXPECT_NE(icon, nullptr) << size;
    if (icon) ::DestroyIcon(icon);
  }
  EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48}));
}

TEST(Art, HandCursorIs32PixelsIn256ColoursWithItsHotSpotAtTheFingerTip) {
  const std::vector<BYTE> group = Resource(L"CURSOR_1", RT_GROUP_CURSOR);
  ASSERT_GE(group.size(), 6u + 14u);
  EXPECT_EQ(Read<WORD>(group, 2), 2);  // cursors
  ASSERT_EQ(Read<WORD>(group, 4), 1);
  EXPECT_EQ(Read<WORD>(group, 6), 32);
  // (The group entry's bit count is not checked: windres always writes 1 there.)
  const std::vector<BYTE> image = Resource(MAKEINTRESOURCEW(Read<WORD>(group, 18)), RT_CURSOR);
  ASSERT_GE(image.size(), 44u);
  EXPECT_EQ(Read<WORD>(image, 0), 13);
  EXPECT_EQ(Read<WORD>(image, 2), 8);
  EXPECT_EQ(Read<LONG>(image, 4 + 4), 32);
  EXPECT_EQ(Read<LONG>(image, 4 + 8), 64) << "colours and mask";
  EXPECT_EQ(Read<WORD>(image, 4 + 14), 8);
  EXPECT_EQ(image.size(), 4 + 40 + 256 * 4 + 32 * 32 + 4 * 32u);
  const size_t mask = 4 + 40 + 256 * 4 + 32 * 32;
  const std::vector<BYTE> bits(image.begin() + 4, image.end());
  EXPECT_TRUE(MaskBit(bits, mask - 4, 32, 0, 0)) << "transparent around the hand";
  EXPECT_FALSE(MaskBit(bits, mask - 4, 32, 13, 8)) << "the hot spot lies on the finger";
}

struct Bitmap {
  LONG width = 0, height = 0;
  WORD bits = 0;
  COLORREF bottomLeft = CLR_INVALID;
};

Bitmap ReadBitmap(const wchar_t* name) {
  const std::vector<BYTE> b = Resource(name, RT_BITMAP);
  Bitmap out;
  if (b.size() < 40) return out;
  out.width = Read<LONG>(b, 4);
  out.height = Read<LONG>(b, 8);
  out.bits = Read<WORD>(b, 14);
  const DWORD used = Read<DWORD>(b, 32);
  // Rows run bottom-up: the first pixel is the bottom-left one.
  if (out.bits == 24) {
    out.bottomLeft = RGB(Read<BYTE>(b, 42), Read<BYTE>(b, 41), Read<BYTE>(b, 40));
  } else if (out.bits == 8) {
    const size_t palette = 40, pixels = 40 + 4 * (used ? used : 256);
    const BYTE index = Read<BYTE>(b, pixels);
    out.bottomLeft = RGB(Read<BYTE>(b, palette + 4 * index + 2), Read<BYTE>(b, palette + 4 * index + 1),
                         Read<BYTE>(b, palette + 4 * index));
  }
  return out;
}

TEST(Art, PicturesHaveTheirSizesAndDepthsOnMagenta) {
  const struct {
    const wchar_t* name;
    LONG size;
    WORD bits;
  } pictures[] = {{L"LOGO", 48, 24},         {L"LOGO_60", 60, 24},   {L"LOGO_72", 72, 24},
                  {L"LOGO_96", 96, 24},      {L"GLYPH_FOLDER", 16, 8}, {L"GLYPH_FILE", 16, 8}};
  for (const auto& p : pictures) {
    const Bitmap b = ReadBitmap(p.name);
    EXPECT_EQ(b.width, p.size) << p.name;
    EXPECT_EQ(b.height, p.size) << p.name;
    EXPECT_EQ(b.bits, p.bits) << p.name;
    EXPECT_EQ(b.bottomLeft, RGB(255, 0, 255)) << p.name;
  }
}

}  // namespace
