// make_icon, the build's icon maker: the middle square of an image, each
// icon pixel the rounded mean of the source pixels it covers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_tool.h"
#include "support/temp_folder.h"
#include "tools/common/image_codec.h"

namespace {

std::string Tool() {
  return MAKE_ICON_PATH;
}

}  // namespace

TEST(MakeIcon, AveragesTheMiddleSquare) {
  const TempFolder dirFolder("icon");
  const std::string& dir = dirFolder.str();
  // 6 x 4: the middle square is columns 1 to 4. Red is 10 x, green 10 y.
  RgbaImage source(6, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) {
      source.At(x, y)[0] = static_cast<uint8_t>(10 * x);
      source.At(x, y)[1] = static_cast<uint8_t>(10 * y);
      source.At(x, y)[2] = 7;
    }
  ASSERT_TRUE(ImageCodec::WritePng(dir + "/in.png", source, nullptr));
  const ToolResult r =
      RunTool(Tool() + " --in " + dir + "/in.png --out " + dir + "/icon.png --size 2 2>&1");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  RgbaImage icon;
  ASSERT_TRUE(ImageCodec::ReadPng(dir + "/icon.png", icon, nullptr));
  ASSERT_EQ(icon.width, 2);
  ASSERT_EQ(icon.height, 2);
  // Each icon pixel covers 2 x 2 source pixels: columns 1-2 or 3-4, rows 0-1 or 2-3.
  const int expected[2][2][3] = {{{15, 5, 7}, {35, 5, 7}}, {{15, 25, 7}, {35, 25, 7}}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x)
      for (int k = 0; k < 3; ++k) EXPECT_EQ(icon.At(x, y)[k], expected[y][x][k]) << x << "," << y;
}

TEST(MakeIcon, RefusesAnIconLargerThanTheSquareAndAMissingImage) {
  const TempFolder dirFolder("icon");
  const std::string& dir = dirFolder.str();
  ASSERT_TRUE(ImageCodec::WritePng(dir + "/in.png", RgbaImage(6, 4), nullptr));
  const ToolResult large =
      RunTool(Tool() + " --in " + dir + "/in.png --out " + dir + "/icon.png --size 5 2>&1");
  EXPECT_EQ(large.exitCode, 1);
  EXPECT_NE(large.out.find("4 pixels square"), std::string::npos) << large.out;
  const ToolResult missing =
      RunTool(Tool() + " --in " + dir + "/none.png --out " + dir + "/icon.png --size 2 2>&1");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.out.find("no such file"), std::string::npos) << missing.out;
  EXPECT_FALSE(std::filesystem::exists(dir + "/icon.png"));
}
