// make_icon: the build's icon maker. Takes the middle square of a PNG (a
// venue_snapshot frame) and shrinks it to SIZE x SIZE by averaging, each
// output pixel the mean of the source pixels that fall inside it.
#include <algorithm>
#include <string>

#include "tools/common/image_codec.h"
#include "tools/common/tool_args.h"

namespace {

tool_args::ToolInfo Info() {
  tool_args::ToolInfo info;
  info.name = "make_icon";
  info.usage = "--in PNG --out PNG --size N";
  info.summary = "Writes the middle square of an image, shrunk by averaging, as an icon.";
  info.options = {
      {"in", "PNG", "the image to take the square from"},
      {"out", "PNG", "the icon to write"},
      {"size", "N", "the icon's width and height in pixels (1 to 1024, at most\nthe square's)"},
  };
  info.details = "Exit status: 0 written, 1 the image cannot be read or written, 2 usage error.\n";
  return info;
}

// Source rows or columns [first, last) that output index i of n covers in a
// run of `side` source pixels starting at `start`.
void Span(int i, int n, int side, int start, int& first, int& last) {
  first = start + i * side / n;
  last = start + (i + 1) * side / n;
}

}  // namespace

int main(int argc, char** argv) {
  tool_args::Arguments args(Info());
  if (!args.Parse(argc, argv)) return args.ExitCode();
  std::string in, out;
  int size = 0;
  if (!args.Required("in") || !args.Required("out") || !args.Required("size") ||
      !args.NonEmpty("in", in) || !args.NonEmpty("out", out) || !args.Int("size", 1, 1024, size))
    return tool_args::kExitUsage;
  if (const std::string problem = tool_args::FileProblem(in); !problem.empty())
    return args.Fail(in + ": " + problem);
  RgbaImage source;
  std::string error;
  if (!ImageCodec::ReadPng(in, source, &error)) return args.Fail(error);
  const int side = std::min(source.width, source.height);
  if (size > side)
    return args.Fail(in + ": " + std::to_string(side) + " pixels square, smaller than --size");
  const int left = (source.width - side) / 2, top = (source.height - side) / 2;
  RgbaImage icon(size, size);
  for (int y = 0; y < size; ++y) {
    int y0, y1;
    Span(y, size, side, top, y0, y1);
    for (int x = 0; x < size; ++x) {
      int x0, x1;
      Span(x, size, side, left, x0, x1);
      unsigned long sum[3] = {0, 0, 0};
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx)
          for (int k = 0; k < 3; ++k) sum[k] += source.At(sx, sy)[k];
      const unsigned long count = static_cast<unsigned long>(y1 - y0) * (x1 - x0);
      for (int k = 0; k < 3; ++k)
        icon.At(x, y)[k] = static_cast<uint8_t>((sum[k] + count / 2) / count);
    }
  }
  if (!ImageCodec::WritePng(out, icon, &error)) return args.Fail(error);
  return tool_args::kExitOk;
}
