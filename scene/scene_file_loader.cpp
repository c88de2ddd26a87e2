// Scene files: u32 object count, the objects (type code + record), the
// texture section, the light section (u32 count, code + 192-byte record each)
// and the camera section (u32 count, 168-byte records). No header, no end
// marks: each reader takes exactly its record and leaves the cursor after it.
#include <cstring>

#include "core/allocation.h"
#include "core/status.h"
#include "files/byte_cursor.h"
#include "files/data_path.h"
#include "files/file_window.h"
#include "objects/scene_object.h"
#include "render/camera.h"
#include "scene/object_factory.h"
#include "scene/scene.h"

// The file is read in pieces as the records reach them (FileWindow), so it
// costs memory for what its records hold, not for its size.
int Scene::LoadSceneFile(const char* path) {
  FileWindow window;
  ByteCursor cursor;
  const int status = window.OpenListed(path, cursor);
  if (status != kOk) return status;
  return LoadSceneFrom(path, cursor);
}

int Scene::LoadSceneBytes(const char* path, const uint8_t* data, std::size_t size) {
  ByteCursor cursor(data, size);
  return LoadSceneFrom(path, cursor);
}

// `path` is the name the texture table knows the file by. A record that runs
// past the end of the bytes ends the load with kFileRejected: the objects
// completed before it stay, the broken one is dropped. An object whose
// arrays cannot be allocated ends it with kOutOfMemory the same way, since
// its record cannot be stepped over; so does a piece of the file that finds
// no memory.
int Scene::LoadSceneFrom(const char* path, ByteCursor& cursor) {
  const int status = LoadSceneRecords(path, cursor);
  return cursor.outOfMemory ? kOutOfMemory : status;
}

int Scene::LoadSceneRecords(const char* path, ByteCursor& cursor) {
  uint32_t n;
  if (!cursor.U32(n)) return kFileRejected;
  const KindInfo* last = nullptr;  // the kind of the last object read
  for (uint32_t i = 0; i < n; ++i) {
    const int slot = FindFreeObjectSlot();
    if (slot == kNoSlot) return kOutOfMemory;
    uint32_t code;
    if (!cursor.U32(code)) return kFileRejected;
    last = KindOfCode(code);
    SceneObject* object = CreateObjectOfKind(code);
    if (!object) return kOutOfMemory;
    objects[slot] = object;
    object->Init();
    int base = 0;
    FindTextureBase(path, &base);
    const int status = object->Load(cursor, base);
    if (!cursor.Ok() || status == kOutOfMemory) {
      DeleteObject(object);
      objects[slot] = nullptr;
      return cursor.Ok() ? kOutOfMemory : kFileRejected;
    }
  }
  const int clamp = last && last->clampsFileTextures ? 1 : 0;
  int status = LoadTextureSection(path, cursor, clamp);
  if (status != kOk) return status;
  status = LoadLightSection(cursor);
  if (status != kOk) return status;
  return LoadCameraSection(cursor);
}

int Scene::FindFreeObjectSlot() {
  for (uint32_t i = 0; i < objectCount && i < static_cast<uint32_t>(kObjectSlots); ++i)
    if (!objects[i]) return static_cast<int>(i);
  if (objectCount + 1 >= static_cast<uint32_t>(kObjectSlots)) return kNoSlot;
  return static_cast<int>(objectCount++);
}

// Light records: 192 bytes after the code. Entries beyond the 16 slots are
// read past and not kept; an unknown code reads nothing more for its entry.
int Scene::LoadLightSection(ByteCursor& cursor) {
  uint32_t m;
  if (!cursor.U32(m)) return kFileRejected;
  lightCount = m < static_cast<uint32_t>(kLightSlots) ? m : kLightSlots;
  for (uint32_t i = 0; i < m; ++i) {
    uint32_t code;
    if (!cursor.U32(code)) return kFileRejected;
    SceneObject* light = CreateLightOfKind(code);
    if (!light) {
      const KindInfo* kind = KindOfCode(code);
      if (kind && kind->section == KindSection::kLights)
        return kOutOfMemory;  // the record cannot be placed
      continue;
    }
    light->Init();
    light->Load(cursor, static_cast<int>(textureCount));
    if (!cursor.Ok()) {
      DeleteObject(light);
      return kFileRejected;
    }
    if (i < static_cast<uint32_t>(kLightSlots)) {
      DeleteObject(lights[i]);
      lights[i] = light;
    } else {
      DeleteObject(light);
    }
  }
  return kOk;
}

// Camera records: 168 bytes. Records beyond the 8 slots are read past.
int Scene::LoadCameraSection(ByteCursor& cursor) {
  uint32_t c;
  if (!cursor.U32(c)) return kFileRejected;
  if (!cursor.Holds(c, sizeof(Camera::Record))) return kFileRejected;
  cameraCount = c < static_cast<uint32_t>(kCameraSlots) ? c : kCameraSlots;
  for (uint32_t i = 0; i < c; ++i) {
    if (i >= static_cast<uint32_t>(kCameraSlots)) {
      cursor.Skip(sizeof(Camera::Record));
      continue;
    }
    Camera* camera = NewObject<Camera>();
    if (!camera) return kOutOfMemory;
    camera->Load(cursor);
    DeleteObject(cameras[i]);
    cameras[i] = camera;
  }
  return kOk;
}
