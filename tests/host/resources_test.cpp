// Resource packs and 8-bit BMPs: the host decodes what the art generator writes
// and refuses damaged input with a reason instead of reading past it.
#include "resources.h"

#include <elf.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "panel/resource_pack.h"

namespace {

std::string U32(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string U16(uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); }

// A 3x2 BMP: palette entries 0 = black, 1 = red (index 7 lies past the palette);
// bottom-up rows padded to 4.
std::string TinyBmp() {
  std::string b = "BM" + U32(0) + U32(0) + U32(14 + 40 + 8);
  b += U32(40) + U32(3) + U32(2) + U16(1) + U16(8) + U32(0) + U32(8) + U32(0) + U32(0) + U32(2) +
       U32(0);
  b += std::string("\0\0\0\0", 4) + std::string("\0\0\xFF\0", 4);
  b += std::string("\1\0\7\0", 4);  // bottom row: red, black, index 7
  b += std::string("\0\0\1\0", 4);  // top row: black, black, red
  return b;
}

std::string Pack(const std::string& bitmap, int32_t id) {
  std::string p(tervane::rsrc::kMagic, 8);
  p += U32(1) + U32(tervane::rsrc::kTypeBitmap) + U32(uint32_t(id)) + U32(12 + 16) +
       U32(uint32_t(bitmap.size()));
  return p + bitmap;
}

TEST(Bmp8, DecodesRowsBottomUpWithThePalette) {
  QImage image = host::DecodeBmp8(TinyBmp());
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(3, 2));
  EXPECT_EQ(image.format(), QImage::Format_Indexed8);
  EXPECT_EQ(QColor(image.pixel(2, 0)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(image.pixel(0, 1)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(0, 0, 0));
  // An index past the file's palette is opaque black, so a head bitmap stays opaque.
  EXPECT_EQ(image.pixel(2, 1), qRgb(0, 0, 0));

  // A negative height stores the rows top-down.
  std::string topDown = TinyBmp();
  std::memcpy(&topDown[22], "\xFE\xFF\xFF\xFF", 4);
  image = host::DecodeBmp8(topDown);
  ASSERT_EQ(image.size(), QSize(3, 2));
  EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(image.pixel(2, 1)), QColor(255, 0, 0));
}

TEST(Bmp8, RefusesDamagedFiles) {
  std::string good = TinyBmp();
  struct Case {
    const char* what;
    std::string bytes;
  };
  // QImage's reader decodes the depths and compressions the modules never carry, and
  // keeps images whose rows are missing, so most of these reach it only if let through.
  std::string wrongDepth = good, runLength = good, hugeWidth = good, badOffset = good,
              offsetInHeader = good, lowestHeight = good, bigPalette = good;
  wrongDepth[28] = 24;
  runLength[30] = 1;  // BI_RLE8
  std::memcpy(&hugeWidth[18], "\xFF\xFF\x00\x00", 4);
  std::memcpy(&badOffset[10], "\xFF\xFF\xFF\x7F", 4);
  std::memcpy(&offsetInHeader[10], "\x00\x00\x00\x00", 4);
  std::memcpy(&lowestHeight[22], "\x00\x00\x00\x80", 4);  // top-down -2^31 rows
  std::memcpy(&bigPalette[46], "\x00\x01\x00\x00", 4);    // 256 entries, 2 present
  // Every row present, but wider than the 4096 pixels any gauge needs.
  std::string tooWide = "BM" + U32(0) + U32(0) + U32(14 + 40 + 8) + U32(40) + U32(4097) + U32(1) +
                        U16(1) + U16(8) + U32(0) + U32(0) + U32(0) + U32(0) + U32(2) + U32(0);
  tooWide += std::string(8 + 4100, '\0');
  const Case cases[] = {{"empty", ""},
                        {"cut short", good.substr(0, good.size() - 3)},
                        {"last padding byte cut", good.substr(0, good.size() - 1)},
                        {"24-bit", wrongDepth},
                        {"run-length compressed", runLength},
                        {"width beyond the data", hugeWidth},
                        {"wider than any gauge", tooWide},
                        {"pixels past the end", badOffset},
                        {"pixels inside the headers", offsetInHeader},
                        {"palette past the end", bigPalette},
                        {"height -2^31", lowestHeight}};
  for (const Case& c : cases) {
    std::string why;
    EXPECT_TRUE(host::DecodeBmp8(c.bytes, &why).isNull()) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
}

TEST(ResourcePack, ReadsBitmapsByIdAndRefusesBadDirectories) {
  std::map<int32_t, QImage> bitmaps;
  std::string why;
  ASSERT_TRUE(host::ParseResourcePack(Pack(TinyBmp(), 4096), &bitmaps, &why)) << why;
  ASSERT_EQ(bitmaps.count(4096), 1u);

  std::string outside = Pack(TinyBmp(), 7);
  outside.resize(outside.size() - 10);  // the entry's data runs past the end
  std::string hugeCount = Pack(TinyBmp(), 7);
  std::memcpy(&hugeCount[8], "\xFF\xFF\xFF\xFF", 4);
  for (const std::string& bad : {std::string("TVRSRC0"), outside, hugeCount}) {
    bitmaps.clear();
    EXPECT_FALSE(host::ParseResourcePack(bad, &bitmaps, &why));
    EXPECT_TRUE(bitmaps.empty());
  }
}

// Hint lists: whole lines only; anything else refuses the list and keeps none.
TEST(ResourcePack, HintListsAreReadWholeOrRefused) {
  std::vector<host::AreaHint> hints;
  std::string why;
  ASSERT_TRUE(host::ParseHints("10 20 30 40 Next leg\r\n-5 0 1 1 Ein Schlüssel  \n", &hints, &why))
      << why;
  ASSERT_EQ(hints.size(), 2u);
  EXPECT_EQ(hints[0].x, 10);
  EXPECT_EQ(hints[0].height, 40);
  EXPECT_EQ(hints[0].text, "Next leg");
  EXPECT_EQ(hints[1].x, -5);
  EXPECT_EQ(hints[1].text, "Ein Schlüssel");
  EXPECT_TRUE(host::ParseHints("", &hints, &why));
  EXPECT_TRUE(hints.empty());

  std::string many;
  for (size_t i = 0; i <= host::kMaxHints; ++i) many += "0 0 1 1 x\n";
  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  };
  const Case cases[] = {
      {"no text", "1 2 3 4\n", "needs x, y"},
      {"blank text", "1 2 3 4   \n", "no text"},
      {"a number that is no number", "1 2 x 4 text\n", "out of range"},
      {"a number out of range", "1 2 32768 4 text\n", "out of range"},
      {"an empty area", "1 2 0 4 text\n", "empty area"},
      {"a negative size", "1 2 3 -4 text\n", "empty area"},
      {"text too long", "1 2 3 4 " + std::string(host::kMaxHintChars + 1, 'a'), "longer than"},
      {"not UTF-8", "1 2 3 4 \xE9t\xE9\n", "not UTF-8"},
      {"too many hints", many, "more than"},
      {"too long to be whole lines", std::string(host::kMaxHints * 240, 'a'), "too long"},
      {"an empty line inside", "1 2 3 4 a\n\n1 2 3 4 b\n", "needs x, y"},
  };
  for (const Case& c : cases) {
    hints.assign(1, host::AreaHint{});
    EXPECT_FALSE(host::ParseHints(c.text, &hints, &why)) << c.what;
    EXPECT_TRUE(hints.empty()) << c.what;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
  }
}

TEST(ResourcePack, ModuleFilesCarryTheirArt) {
  std::map<int32_t, QImage> bitmaps;
  std::string why;
  ASSERT_TRUE(host::LoadModuleBitmaps(std::string(TEST_SIM_DIR) + "/Gauges/TEST_RECORDER.gau",
                                      &bitmaps, &why))
      << why;
  EXPECT_EQ(bitmaps.size(), 3u);
  EXPECT_EQ(bitmaps.at(4096).format(), QImage::Format_Indexed8);
  std::vector<host::AreaHint> hints;
  bitmaps.clear();
  ASSERT_TRUE(host::LoadModuleResources(std::string(TEST_SIM_DIR) + "/Gauges/TEST_RECORDER.gau",
                                        &bitmaps, &hints, &why))
      << why;
  EXPECT_EQ(bitmaps.size(), 3u);
  ASSERT_EQ(hints.size(), 1u);
  EXPECT_EQ(hints[0].text, "Counts the clicks");
  // A module built without art has no section: no bitmaps, no error.
  bitmaps.clear();
  EXPECT_TRUE(host::LoadModuleBitmaps(std::string(TEST_SIM_DIR) + "/Gauges/TEST_BROKEN.gau",
                                      &bitmaps, &why));
  EXPECT_TRUE(bitmaps.empty());
}

// Module files are checked before the loader maps them: a file cut short anywhere
// (the way an interrupted copy leaves it) is refused with a reason, never mapped.
TEST(ModuleFile, RefusesFilesCutShortOrNotSharedObjects) {
  const std::string module = std::string(TEST_SIM_DIR) + "/Gauges/TEST_RECORDER.gau";
  std::ifstream in(module, std::ios::binary);
  std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(whole.size(), 8192u);
  std::string why;
  ASSERT_TRUE(host::CheckModuleFile(module, &why)) << why;

  std::string notShared = whole;
  notShared[16] = ET_EXEC;  // e_type
  struct Case {
    const char* what;
    std::string bytes;
    const char* says;
  };
  const Case cases[] = {
      {"empty", "", "not an ELF file"},
      {"a text file", "TERVANE\n", "not an ELF file"},
      {"the ELF header cut", whole.substr(0, 40), "not an ELF file"},
      {"the first 4096 bytes", whole.substr(0, 4096), "cut short"},
      {"all but the last byte", whole.substr(0, whole.size() - 1), "cut short"},
      {"an executable", notShared, "not a shared object"},
  };
  const std::string copy = ::testing::TempDir() + "/cut.gau";
  for (const Case& c : cases) {
    std::ofstream(copy, std::ios::binary | std::ios::trunc) << c.bytes;
    EXPECT_FALSE(host::CheckModuleFile(copy, &why)) << c.what;
    EXPECT_NE(why.find(c.says), std::string::npos) << c.what << ": " << why;
  }
  std::remove(copy.c_str());
}

}  // namespace
