// Writes the seed corpora of the fuzz targets: small scene files built with
// the scene-file writer (each kind alone, all kinds and sections together,
// the edge cases the loader has rules for), small Targa files of every
// variant the decoder accepts or refuses, and settings files. The files are
// committed under fuzz/corpus/<target>/; rerun this after a record layout
// changes:
//   make_fuzz_corpus fuzz/corpus
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "images/targa.h"
#include "scene/scene.h"
#include "support/every_kind_scene.h"
#include "support/targa_bytes.h"
#include "writer/scene_writer.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Set by Write and turned into exit status 1 by main, so one failed file is reported without
// stopping the rest.
bool g_failed = false;

// Creates the folder on every call, because main has removed it before the first seed is written.
void Write(const fs::path& dir, const std::string& name, const Bytes& bytes) {
  fs::create_directories(dir);
  std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream bad as well, so this one test covers both opening and writing.
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", (dir / name).c_str());
    g_failed = true;
  }
}

// --- scene files -----------------------------------------------------------

using every_kind::Quad;

void SceneFiles(const fs::path& dir) {
  for (const every_kind::Kind& k : every_kind::Kinds()) {
    SceneFileWriter f;
    every_kind::AddKind(f, k.kind);
    Write(dir, std::string("kind_") + k.name + ".ml", f.Bytes());
  }
  Write(dir, "every_kind_and_section.ml", every_kind::File().Bytes());
  {
    SceneFileWriter f;
    every_kind::AddSections(f);
    Write(dir, "sections_only.ml", f.Bytes());
  }
  {
    SceneFileWriter f;  // more textures than the table has slots
    // Two entries past the table, each a single texel to keep the seed small.
    for (int i = 0; i < Scene::kTextureSlots + 2; ++i)
      f.textures.push_back(every_kind::Texture(1, 1, i % 2 ? 1u : 0u, 0));
    f.cameras = {MakeCameraRecord(Vec3(0, 0, -5))};
    Write(dir, "textures_beyond_the_table.ml", f.Bytes());
  }
  // Four 32-bit counts of zero; in the hand-built files below the objects' count comes first and
  // the lights' third.
  Write(dir, "sixteen_zero_bytes.ml", Bytes(16, 0));
  {
    ByteWriter w;  // a light code in the object list
    w.U32(1);
    w.U32(kPlainLightSecondCode);
    w.Put(MakeLightRecord("lamp", Vec3()));
    // The three counts after the object list, all zero, so the bytes end where a complete file
    // would.
    for (int i = 0; i < 3; ++i) w.U32(0);
    Write(dir, "light_code_as_object.ml", w.bytes);
  }
  {
    ByteWriter w;  // an unknown light code in the light section
    w.U32(0);
    w.U32(0);
    // The count covers a backdrop code with no record behind it, then a point light with its
    // record.
    w.U32(2);
    w.U32(TypeCode(ObjectKind::kBackdrop));
    w.U32(TypeCode(ObjectKind::kPointLight));
    w.Put(MakeLightRecord("lamp", Vec3()));
    w.U32(0);
    Write(dir, "unknown_light_code.ml", w.bytes);
  }
  {
    SceneFileWriter f;  // indices outside the arrays, never drawn
    MeshData m = Quad("bad");
    m.faces[0].a = 1000;
    m.faces[1].tc = 0xFFFFFFFFu;
    // With no normals, whatever normal index a face holds is outside the array too.
    m.normalCount = 0;
    f.AddMesh(ObjectKind::kOutlinedMesh, m);
    Write(dir, "face_indices_outside.ml", f.Bytes());
  }
}

// --- Targa files -----------------------------------------------------------

TargaHeader Header(uint16_t w, uint16_t h, uint8_t depth, uint8_t type = 2) {
  TargaHeader t;
  t.width = w;
  t.height = h;
  t.depth = depth;
  t.imageType = type;
  return t;
}

// Fixed bytes, so a rerun writes the same files: 7, 20, 33 and on, wrapping at 256 (index 20 gives
// 267, stored as 11).
Bytes Pixels(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 13 + 7);
  return b;
}

void TargaFiles(const fs::path& dir) {
  // Accepted.
  Write(dir, "rgb_2x2.tga", TargaFile(Header(2, 2, 24), Pixels(12)));
  Write(dir, "rgba_2x2.tga", TargaFile(Header(2, 2, 32), Pixels(16)));
  TargaHeader topDown = Header(2, 2, 24);
  // Bit 5 of the descriptor says that the first row stored is the top one.
  topDown.descriptor = 0x20;
  Write(dir, "top_down_bit.tga", TargaFile(topDown, Pixels(12)));
  TargaHeader id = Header(1, 1, 24);
  id.idLength = 5;
  Write(dir, "id_field.tga", TargaFile(id, Pixels(3)));
  TargaHeader map = Header(1, 1, 24);
  map.mapType = 1;
  map.mapLength = 3;
  // A 15-bit entry fills two bytes, so three entries take 6; 15 / 8 rounded down would count only
  // 3 and start the pixels too early.
  map.mapEntryBits = 15;
  Write(dir, "colour_map.tga", TargaFile(map, Pixels(3)));
  map.mapEntryBits = 0;
  Write(dir, "colour_map_zero_bit_entries.tga", TargaFile(map, Pixels(3)));
  TargaHeader mapFields = Header(1, 1, 24);
  // No map type is set here; a decoder that went by these fields alone would skip 40 x 3 = 120
  // bytes.
  mapFields.mapLength = 40;
  mapFields.mapEntryBits = 24;
  Write(dir, "map_fields_without_map.tga", TargaFile(mapFields, Pixels(3)));
  // The image needs 4 x 4 x 3 = 48 bytes and gets 7: two whole pixels and one byte of a third.
  Write(dir, "short_file.tga", TargaFile(Header(4, 4, 24), Pixels(7)));
  // An ID field or colour map past the end: black pixels, not refused.
  TargaHeader idPast = Header(1, 1, 24);
  idPast.idLength = 200;
  Write(dir, "id_field_past_file.tga", TargaFile(idPast, {}, 10));
  TargaHeader mapPast = Header(1, 1, 24);
  mapPast.mapType = 1;
  // The largest 16-bit count, at 4 bytes an entry, claims 262140 bytes of map.
  mapPast.mapLength = 65535;
  mapPast.mapEntryBits = 32;
  Write(dir, "colour_map_past_file.tga", TargaFile(mapPast, Pixels(3), 100));
  Write(dir, "wide_16384x1.tga", TargaFile(Header(16384, 1, 24), Pixels(16384 * 3)));
  // A packet's high bit marks a run, and its low seven bits hold the pixel count less one. So 0x82
  // repeats one pixel three times, 0x01 brings two literal pixels and 0x82 three more: 3 + 2 + 3 =
  // 8 = 4 x 2. The literal packet crosses the end of the first row.
  Write(dir, "rle_rgb.tga",
        TargaFile(Header(4, 2, 24, 10), {0x82, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9, 0x82, 9, 8, 7}));
  Write(dir, "rle_rgba.tga", TargaFile(Header(3, 1, 32, 10), {0x00, 1, 2, 3, 4, 0x81, 5, 6, 7, 8}));
  // 0xFF is a run of 128 pixels for an image of two, so the run must be cut at the image's end.
  Write(dir, "rle_past_image.tga", TargaFile(Header(2, 1, 24, 10), {0xFF, 1, 2, 3, 0x80, 9, 9, 9}));
  // 0x02 promises three literal pixels, 9 bytes, but only 4 follow.
  Write(dir, "rle_past_file.tga", TargaFile(Header(3, 1, 24, 10), {0x02, 1, 2, 3, 4}));
  // Taken raw, the three bytes are exactly one 24-bit pixel; taken as packets, 0x80 would start a
  // run with only two bytes left.
  Write(dir, "other_type_raw.tga", TargaFile(Header(1, 1, 24, 9), {0x80, 1, 2}));
  // Refused.
  Bytes shortHeader = TargaFile(Header(1, 1, 24), Pixels(3));
  // A Targa header is 18 bytes, so this is one short.
  shortHeader.resize(17);
  Write(dir, "header_short.tga", shortHeader);
  Write(dir, "width_zero.tga", TargaFile(Header(0, 1, 24), Pixels(3)));
  Write(dir, "height_zero.tga", TargaFile(Header(1, 0, 24), Pixels(3)));
  Write(dir, "depth_16.tga", TargaFile(Header(1, 1, 16), Pixels(2)));
  Write(dir, "depth_8_colour_mapped.tga", TargaFile(Header(1, 1, 8, 1), Pixels(1)));
  // 8193 x 8192 x 4 is 256 MiB plus 32768 bytes; the file carries no pixels, so the header alone
  // must decide.
  Write(dir, "beyond_size_cap.tga", TargaFile(Header(8193, 8192, 32), {}));
  // The pixel count, 4294836225, still fits in 32 bits, but four times that does not, so a 32-bit
  // byte count would wrap.
  Write(dir, "largest_header.tga", TargaFile(Header(65535, 65535, 32), {}));
}

// --- settings files ---------------------------------------------------------

void SettingsFiles(const fs::path& dir) {
  auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
  Write(dir, "use_mouse_1.conf", text("Use Mouse=1\n"));
  Write(dir, "use_mouse_0_crlf.conf", text("Other=5\r\nUse Mouse=0\r\n"));
  // The largest value 32 bits hold; the next file is one above it.
  Write(dir, "largest_value.conf", text("Use Mouse=4294967295\n"));
  Write(dir, "value_too_large.conf", text("Use Mouse=4294967296\n"));
  // The same name twice, unreadable first and readable second.
  Write(dir, "not_a_number.conf", text("Use Mouse=yes\nUse Mouse=1\n"));
  Write(dir, "empty_value.conf", text("Use Mouse=\n"));
  // The name differs by one letter, so the file holds no line for Use Mouse.
  Write(dir, "no_value.conf", text("Use Mousse=1\n\n"));
  Write(dir, "no_newline.conf", text("Use Mouse=7"));
  Write(dir, "empty.conf", {});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  // Only the three folders written below are emptied; anything else under the root stays.
  // remove_all takes a missing folder as no error, so a first run works too.
  const fs::path root = argv[1];
  // Seeds that were renamed or dropped must not linger.
  fs::remove_all(root / "scene_file");
  fs::remove_all(root / "targa");
  fs::remove_all(root / "settings");
  SceneFiles(root / "scene_file");
  TargaFiles(root / "targa");
  SettingsFiles(root / "settings");
  return g_failed ? 1 : 0;
}
