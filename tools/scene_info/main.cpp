// scene_info: prints what a scene file holds and checks that it is whole.
#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "core/allocation.h"
#include "core/status.h"
#include "files/byte_cursor.h"
#include "files/data_path.h"
#include "files/file_window.h"
#include "objects/articulated_mesh.h"
#include "objects/height_field.h"
#include "objects/mesh_object.h"
#include "objects/point_list_set.h"
#include "objects/polygon_mesh.h"
#include "render/camera.h"
#include "scene/object_factory.h"
#include "scene/scene.h"
#include "surfaces/octree_mesh.h"
#include "surfaces/vertex_array_mesh.h"
#include "surfaces/wave_surface.h"
#include "tools/common/tool_args.h"
#include "tools/common/venue_transaction.h"

namespace {

// Reads each scene file named on the command line from front to back through one cursor, in the
// order objects, textures, lights, cameras, and prints a line for each record as it is read.
// Inspect lets the engine's own Load parse the object, light and camera records, has Describe turn
// a loaded object or light into text, and deletes it before the next is made. The first problem in
// a file ends the reading of that file, while main still goes on to the files after it. The object
// slot counter belongs to main and runs through all the files, so their order changes the slots
// printed.
tool_args::ToolInfo Info() {
  tool_args::ToolInfo info;
  info.name = "scene_info";
  info.usage = "FILE...";
  info.summary =
      "Prints each scene file (.ml) and checks that every record is whole.\n"
      "Files are taken in the order given, as a program would load them, so the\n"
      "object slots continue from file to file.";
  info.details =
      "Standard output, per file: a line per object with the slot the object\n"
      "would take, its kind name and type code, name, counts (v vertices,\n"
      "t texture coordinates, f faces, k keyframes, and kind-specific ones),\n"
      "@offset+length of its record in bytes, and the texture slots its faces\n"
      "use, relative to the file's texture base; a line per embedded texture\n"
      "with its size, alpha (rgba/rgb) and environment (modulate/replace);\n"
      "the lights and cameras with kind, name and position; a summary line.\n"
      "\n"
      "A file that cannot be read (no such file, a folder, not a regular file,\n"
      "no permission) or is damaged is reported on standard error; a damaged\n"
      "file as \"damaged at byte N: ...\" naming what was expected there, after\n"
      "the lines for the records before it.\n"
      "\n"
      "Exit status: 0 when every file is whole, 1 when any file is damaged or\n"
      "cannot be read, 2 on a usage error.\n";
  info.minPositional = 1;
  info.maxPositional = tool_args::kAnyCount;
  return info;
}

// The problem text doubles as the stop flag: the loops and sections of Inspect run only while it
// is empty, so the first failure is the one reported.
struct Report {
  std::string problem;  // empty while the file is whole
  size_t offset = 0;
};

// The set gives ascending order without repeats: faces using slots 3, 1 and 3 print as [1,3].
std::string SlotList(const std::set<int32_t>& slots) {
  std::string s;
  for (int32_t v : slots) {
    if (!s.empty()) s += ",";
    s += std::to_string(v);
  }
  return "[" + s + "]";
}

// Polygon faces: quads and triangles, and the texture slots they use.
std::string PolygonFaces(const PolygonFace* faces, uint32_t count, std::set<int32_t>& slots) {
  uint32_t quads = 0;
  for (uint32_t i = 0; i < count; ++i) {
    quads += faces[i].Corners() == 4 ? 1 : 0;
    slots.insert(faces[i].textureSlot);
  }
  // Whatever does not have four corners is counted as a triangle: 10 faces of which 4 have four
  // corners print as 4 quads, 6 triangles.
  return " (" + std::to_string(quads) + " quads, " + std::to_string(count - quads) + " triangles)";
}

// The root counts as depth 1, so a depth of 0 means there is no tree. The faces total covers inner
// nodes as well as leaves, and its difference from leafFaces is what the inner nodes hold.
struct OctreeTally {
  uint32_t nodes = 0, leaves = 0, depth = 0, faces = 0, leafFaces = 0;
};

// Adds a node and everything below it to the tally, parent before children. A null child ends its
// branch, and a null root leaves the tally at zero.
void Tally(const OctreeNode* node, uint32_t level, OctreeTally& t, std::set<int32_t>& slots) {
  if (!node) return;
  ++t.nodes;
  t.depth = std::max(t.depth, level);
  t.faces += node->faceCount;
  if (node->isLeaf == 1) {
    ++t.leaves;
    t.leafFaces += node->faceCount;
  }
  for (uint32_t i = 0; i < node->faceCount; ++i) slots.insert(node->faces[i].textureSlot);
  // Children are followed whatever isLeaf says, so a node marked as a leaf that still has children
  // has them counted too.
  for (const OctreeNode* child : node->children) Tally(child, level + 1, t, slots);
}

// Counts, kind-specific fields and texture slots.
std::string Describe(const SceneObject& object) {
  char buf[256];
  std::string out;
  std::set<int32_t> slots;
  // The mesh kinds share this branch, which prints their common counts first and then lets the
  // casts inside it add what is special to each kind. The branches after it are reached only by
  // objects that are not meshes.
  if (const MeshObject* mesh = MeshObjectOf(object)) {
    std::snprintf(buf, sizeof buf, "v=%u t=%u f=%u k=%u", mesh->vertexCount, mesh->texCoordCount,
                  mesh->faceCount, mesh->keyframeCount);
    out = buf;
    // The pointer is tested along with the count, so a mesh without this face array adds no slots
    // here even when its face count is not zero.
    for (uint32_t i = 0; mesh->faces && i < mesh->faceCount; ++i) {
      slots.insert(mesh->faces[i].textureSlot);
    }
    if (auto* poly = KindCast<PolygonMesh>(&object)) {
      out += PolygonFaces(poly->polygonFaces, poly->faceCount, slots);
    }
    if (auto* art = KindCast<ArticulatedMesh>(&object)) {
      out += PolygonFaces(art->polygonFaces, art->faceCount, slots);
      uint32_t posed = 0, depth = 0, deepest = 0, unmatched = 0, outside = 0;
      for (uint32_t i = 0; i < art->nodeCount; ++i) {
        const MeshNode& n = art->nodes[i];
        // Replays the pushes and pops of the node list to find the deepest nesting: push, push,
        // pop, push gives depths 1, 2, 1, 2 and a deepest of 2. A node with both flags pushes
        // first, so it can raise the deepest value yet leaves the depth as it was.
        if (n.flags & MeshNode::kPush) deepest = std::max(deepest, ++depth);
        // A pop at depth 0 is counted and not applied, because the unsigned depth would wrap to a
        // huge value and spoil the deepest figure.
        if (n.flags & MeshNode::kPop) depth ? --depth : ++unmatched;
        if (n.flags & MeshNode::kPose) {
          ++posed;
          // The sum is made in 64 bits, since in 32 bits a large first vertex could wrap to a
          // small end and pass. A range ending exactly at vertexCount is still inside.
          if (uint64_t{n.firstVertex} + n.vertexCount > art->vertexCount) ++outside;
        }
      }
      std::snprintf(buf, sizeof buf, " nodes=%u posed=%u depth=%u%s%s%s", art->nodeCount, posed,
                    deepest, deepest > ArticulatedMesh::kStackDepth ? " (deeper than 21)" : "",
                    unmatched ? " (unmatched pops)" : "",
                    outside ? " (vertex ranges beyond the vertices)" : "");
      out += buf;
    }
    if (KindCast<WaveSurface>(&object)) out += " (grid built only by Configure)";
    if (auto* field = KindCast<HeightField>(&object)) {
      std::snprintf(buf, sizeof buf, " grid=%dx%d (built only by LoadHeightMap)", field->columns,
                    field->rows);
      out += buf;
    }
  } else if (auto* octree = KindCast<OctreeMesh>(&object)) {
    OctreeTally t;
    Tally(octree->root, 1, t, slots);
    std::snprintf(buf, sizeof buf, "v=%u t=%u nodes=%u leaves=%u depth=%u f=%u (in leaves %u)",
                  octree->vertexCount, octree->texCoordCount, t.nodes, t.leaves, t.depth, t.faces,
                  t.leafFaces);
    out = buf;
  } else if (auto* arrays = KindCast<VertexArrayMesh>(&object)) {
    uint32_t outside = 0;
    for (uint32_t i = 0; i < arrays->batchCount; ++i) {
      const DrawBatch& b = arrays->batches[i];
      // Widened so that the sum of two 32-bit values cannot overflow. A batch must lie inside all
      // three arrays: first 90 and count 20 end at 110, outside if any of them holds 100. It is
      // counted once, however many arrays it overruns.
      const int64_t end = int64_t{b.first} + b.count;
      if (b.first < 0 || b.count < 0 || end > arrays->vertexCount || end > arrays->texCoordCount0 ||
          end > arrays->texCoordCount1) {
        ++outside;
      }
    }
    std::snprintf(buf, sizeof buf, "v=%u t0=%u t1=%u batches=%u%s points=%u words=%u bytes=%u",
                  arrays->vertexCount, arrays->texCoordCount0, arrays->texCoordCount1,
                  arrays->batchCount, outside ? " (some beyond the arrays)" : "",
                  arrays->pointCount, arrays->wordCount, arrays->byteCount);
    out = buf;
    std::string units;
    for (uint32_t i = 0; i < arrays->batchCount; ++i) {
      // Each batch gives its two slots joined by a plus, so batches with slots 3, 5 and 3, 6 print
      // as [3+5,3+6]. They do not go into the slot set, so this kind gets no separate textures
      // list.
      units += (i ? "," : "") + std::to_string(arrays->batches[i].textureSlot0) + "+" +
               std::to_string(arrays->batches[i].textureSlot1);
    }
    if (arrays->batchCount) out += " units [" + units + "] (slots as stored)";
  } else if (auto* lists = KindCast<PointListSet>(&object)) {
    std::snprintf(buf, sizeof buf, "at (%g, %g, %g) lists=%u points=[", object.position.x,
                  object.position.y, object.position.z, lists->listCount);
    out = buf;
    for (uint32_t i = 0; i < lists->listCount; ++i) {
      out += (i ? "," : "") + std::to_string(lists->pointCounts[i]);
    }
    out += "]";
  } else {
    // Objects that none of the casts above match are described by their position alone.
    std::snprintf(buf, sizeof buf, "at (%g, %g, %g)", object.position.x, object.position.y,
                  object.position.z);
    out = buf;
  }
  if (!slots.empty()) out += " textures " + SlotList(slots);
  return out;
}

int Inspect(const tool_args::Arguments& args, const char* path, int& nextSlot) {
  const std::string resolved = ResolveDataPath(path);
  std::string unsettled;
  // Settling comes before the file is checked and opened, because it may finish or undo an
  // interrupted change and so alter which file stands at this path.
  if (!SettleAround(resolved, unsettled)) return args.Fail(unsettled);
  if (const std::string problem = tool_args::FileProblem(resolved); !problem.empty())
    return args.Fail(std::string(path) + ": " + problem);
  // Read in pieces as the records reach them: a file costs what they hold.
  FileWindow window;
  ByteCursor cursor;
  if (const int status = window.Open(resolved.c_str(), cursor); status != kOk)
    return args.Fail(std::string(path) + (status == kOutOfMemory ? ": too large to read into memory"
                                                                 : ": cannot be read"));
  std::printf("%s: %llu bytes\n", tool_args::Escaped(path).c_str(),
              static_cast<unsigned long long>(window.Size()));
  Report report;
  auto offset = [&] { return static_cast<size_t>(cursor.Offset()); };
  // Takes the cursor's position at the moment of the call, so it has to be called before anything
  // else is read.
  auto fail = [&](const std::string& what) {
    report.problem = what;
    report.offset = offset();
  };
  uint32_t n = 0, textures = 0, lights = 0, cameras = 0;

  if (!cursor.U32(n)) fail("expected the object count (4 bytes)");
  for (uint32_t i = 0; report.problem.empty() && i < n; ++i) {
    const size_t start = offset();
    uint32_t code;
    if (!cursor.U32(code)) {
      fail("expected the type code of object " + std::to_string(i));
      break;
    }
    const char* kind = KindName(code);
    // Codes without a kind name never reach the factory; they and a factory that returns null end
    // in the same failure.
    SceneObject* object = kind ? CreateObjectOfKind(code) : nullptr;
    if (!object) {
      DeleteObject(object);
      fail("object " + std::to_string(i) + " has type code " + std::to_string(code) +
           ", which names no object kind");
      // The cursor is already past the 4-byte code, so the offset set by fail is moved back: a bad
      // code at byte 40 is reported at 40, not 44.
      report.offset = start;  // where the code is
      break;
    }
    object->Init();
    const int status = object->Load(cursor, 0);
    // Whether the record is whole is judged by the cursor, not by the status. Running out of
    // memory with the cursor still good only adds a note to the object's line, and reading goes
    // on.
    if (!cursor.Ok()) {
      cursor.exhausted = false;
      fail(std::string("expected the rest of the ") + kind + " record of object " +
           std::to_string(i) + " (the file ends first)");
      DeleteObject(object);
      break;
    }
    // The last slot of the table is never handed out: with a table of 100, slots 0 to 98 are
    // given. From then on the counter stands still, so every further object, in later files too,
    // gets -1 and the warning.
    const int slot = nextSlot < Scene::kObjectSlots - 1 ? nextSlot++ : -1;
    // The length runs from before the type code, so it includes those 4 bytes: a record from byte
    // 4 to byte 204 prints as @4+200.
    std::printf("  object %u  slot %d  %s (%u)  \"%s\"  %s  @%zu+%zu%s\n", i, slot, kind, code,
                tool_args::Escaped(object->name).c_str(), Describe(*object).c_str(), start,
                offset() - start, status == kOutOfMemory ? "  (out of memory)" : "");
    if (slot < 0)
      std::printf("  warning: the object table is full; a program stops loading here\n");
    DeleteObject(object);
  }

  if (report.problem.empty()) {
    // The heading goes out before the count is read, so the section's offset shows even when the
    // count is missing; the failure path then ends the half-written line itself.
    std::printf("  textures @%zu", offset());
    if (!cursor.U32(textures)) {
      std::printf("\n");
      fail("expected the texture count (4 bytes)");
    } else {
      std::printf(": %u\n", textures);
    }
    for (uint32_t k = 0; report.problem.empty() && k < textures; ++k) {
      uint32_t head[4];
      if (!cursor.Bytes(head, sizeof head)) {
        fail("expected the header of texture " + std::to_string(k) + " (16 bytes)");
        break;
      }
      // An alpha field of 1 means 4 bytes a pixel, any other value 3: 256 x 128 takes 131072 or
      // 98304 bytes. The first factor is widened because 65536 x 65536 would already wrap to 0 in
      // 32 bits.
      const uint64_t bytes = uint64_t{head[0]} * head[1] * (head[2] == 1 ? 4 : 3);
      // The pixels are passed over, not decoded; only their presence is checked.
      if (!cursor.Skip(bytes)) {
        cursor.exhausted = false;
        fail("expected the " + std::to_string(bytes) + " pixel bytes of texture " +
             std::to_string(k));
        break;
      }
      std::printf("    texture %u  %ux%u  %s  %s\n", k, head[0], head[1],
                  head[2] == 1 ? "rgba" : "rgb", head[3] == 1 ? "modulate" : "replace");
    }
  }

  if (report.problem.empty()) {
    std::printf("  lights @%zu", offset());
    if (!cursor.U32(lights)) {
      std::printf("\n");
      fail("expected the light count (4 bytes)");
    } else {
      // More lights than the engine keeps is not damage, and all are still read because the
      // cameras follow them in the file. The number in this text, like the one for cameras, is
      // written out apart from the constant tested, so the two must be changed together.
      std::printf(": %u%s\n", lights, lights > Scene::kLightSlots ? " (only 16 are kept)" : "");
    }
    for (uint32_t i = 0; report.problem.empty() && i < lights; ++i) {
      uint32_t code;
      if (!cursor.U32(code)) {
        fail("expected the type code of light " + std::to_string(i));
        break;
      }
      SceneObject* light = CreateLightOfKind(code);
      // Unlike an unknown object code, this is not damage. Only the code's 4 bytes are consumed,
      // and the next light's code is read directly after them.
      if (!light) {
        std::printf("    light %u  code %u names no light: entry skipped\n", i, code);
        continue;
      }
      light->Load(cursor, 0);
      // There is no break on failure, so the light is deleted on both paths; the loop then ends
      // because the problem is no longer empty.
      if (!cursor.Ok()) {
        cursor.exhausted = false;
        fail("expected the 192-byte record of light " + std::to_string(i));
      } else {
        std::printf("    light %u  %s (%u)  \"%s\"  %s\n", i, KindName(code), code,
                    tool_args::Escaped(light->name).c_str(), Describe(*light).c_str());
      }
      DeleteObject(light);
    }
  }

  if (report.problem.empty()) {
    std::printf("  cameras @%zu", offset());
    if (!cursor.U32(cameras)) {
      std::printf("\n");
      fail("expected the camera count (4 bytes)");
    } else {
      std::printf(": %u%s\n", cameras, cameras > Scene::kCameraSlots ? " (only 8 are kept)" : "");
    }
    for (uint32_t i = 0; report.problem.empty() && i < cameras; ++i) {
      Camera camera;
      if (camera.Load(cursor) != kOk) {
        cursor.exhausted = false;
        fail("expected the 168-byte record of camera " + std::to_string(i));
        break;
      }
      std::printf("    camera %u  eye (%g, %g, %g)\n", i, camera.eye.x, camera.eye.y, camera.eye.z);
    }
  }

  // Bytes left after the last camera are mentioned in the summary but do not make the file
  // damaged.
  const size_t trailing = cursor.Remaining();
  if (!report.problem.empty()) {
    std::fflush(stdout);  // the records before the damage come first
    return args.Fail(std::string(path) + ": damaged at byte " + std::to_string(report.offset) +
                     ": " + report.problem);
  }
  using tool_args::Counted;
  std::printf("  summary: %s, %s, %s, %s", Counted(n, "object").c_str(),
              Counted(textures, "texture").c_str(), Counted(lights, "light").c_str(),
              Counted(cameras, "camera").c_str());
  if (trailing) std::printf(", %zu trailing bytes not read", trailing);
  std::printf(", ok\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  tool_args::Arguments args(Info());
  if (!args.Parse(argc, argv)) return args.ExitCode();
  return tool_args::RunGuarded(args, [&] {
    // Failure sticks: a whole file after a damaged one does not set the result back.
    int result = tool_args::kExitOk;
    // Lives outside the loop so that numbering carries over: after a file of 12 objects, which
    // takes slots 0 to 11, the next file starts at 12. A damaged file keeps the slots of the
    // objects it printed.
    int nextSlot = 0;
    for (const std::string& f : args.Positional())
      if (Inspect(args, f.c_str(), nextSlot) != tool_args::kExitOk)
        result = tool_args::kExitFailure;
    return result;
  });
}
