// The one container of everything that is drawn: 8 camera slots, the view
// frustum, 1024 object slots, 16 light slots and the 128-slot texture table.
// Loading lives in scene_file_loader.cpp and texture_table.cpp.
#pragma once

#include <cstdint>

#include "render/vector_math.h"

class Camera;
class Frustum;
class SceneObject;
struct ByteCursor;

struct TextureEntry {
  static constexpr int kFileNameSize = 260;
  uint32_t glName = 0xFFFFFFFFu;  // -1: empty
  char fileName[kFileNameSize] = {};
};

class Scene {
 public:
  static constexpr int kCameraSlots = 8;
  static constexpr int kObjectSlots = 1024;
  static constexpr int kLightSlots = 16;
  static constexpr int kTextureSlots = 128;
  static constexpr uint32_t kNoTexture = 0xFFFFFFFFu;

  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  int Initialize();
  int Update();
  int Draw();
  int CountFrame();

  // The objects Draw draws, in its order: the active profile's leading group
  // under its depth function, then the rest. `gl` (render/gl_sink.h) gets the
  // depth functions, drawOne(slot, object, leading) each object.
  template <class Gl, class DrawOne>
  void DrawObjects(Gl& gl, DrawOne&& drawOne) const {
    const DrawOrder order = Order();
    if (order.leadingDepthFunc != 0) gl.DepthFunc(order.leadingDepthFunc);
    for (uint32_t i = 0; i < order.lead; ++i)
      if (objects[i]) drawOne(i, *objects[i], true);
    gl.DepthFunc(order.restDepthFunc);
    for (uint32_t i = order.lead; i < order.count; ++i)
      if (objects[i]) drawOne(i, *objects[i], false);
  }

  // Camera commands act on slot currentCamera, then reload the view and the
  // frustum. An empty current slot makes them do nothing.
  int AddCamera(const Vec3& eye, const Vec3& target, const Vec3& up);
  int RotateCamera(float angle, float x, float y, float z);
  int MoveCamera(float distance, int vertical);
  int SetCameraEye(const Vec3& v);
  int SetCameraTarget(const Vec3& v);
  int UpdateFrustum();

  // Scene files: from disk, from bytes in memory, or from a cursor (over a
  // FileWindow) a tool opened itself.
  int LoadSceneFile(const char* path);
  int LoadSceneBytes(const char* path, const uint8_t* data, std::size_t size);
  int LoadSceneFrom(const char* path, ByteCursor& cursor);
  int FindFreeObjectSlot();
  int LoadLightSection(ByteCursor& cursor);
  int LoadCameraSection(ByteCursor& cursor);

  // Texture table.
  uint32_t GetTexture(int32_t slot) const;
  int FindTextureBase(const char* path, int* out) const;
  int LoadTextureSection(const char* path, ByteCursor& cursor, int clamp);
  int LoadTargaTexture(const char* path, int clamp, int* slotOut);
  int LoadTargaBytes(const char* path, const uint8_t* data, std::size_t size, int clamp,
                     int* slotOut);
  int LoadTargaFrom(const char* path, ByteCursor& cursor, int clamp, int* slotOut);

  // The millisecond clock behind the frame counter; tests inject their own.
  using Clock = uint32_t (*)();
  void SetClock(Clock c) { clock = c; }

  Camera* cameras[kCameraSlots] = {};
  uint32_t cameraCount = 0;
  Frustum* frustum = nullptr;
  SceneObject* objects[kObjectSlots] = {};
  uint32_t objectCount = 0;
  SceneObject* lights[kLightSlots] = {};
  uint32_t lightCount = 0;
  TextureEntry textures[kTextureSlots];
  uint32_t textureCount = 0;
  int32_t currentCamera = 0;

  // Frame counter: wrap-safe integer milliseconds.
  bool titleShown = false;
  uint32_t lastTitleTime = 0;
  uint32_t framesCounted = 0;
  char title[64] = {};

  // The camera a frame is drawn from: the current slot's, or the default
  // view while that slot is empty.
  const Camera& View() const;

 private:
  int LoadSceneRecords(const char* path, ByteCursor& cursor);
  struct DrawOrder {
    uint32_t lead, count;  // slots of the leading group; slots visited in all
    unsigned leadingDepthFunc, restDepthFunc;
  };
  DrawOrder Order() const;
  Camera* Current() const;
  Clock clock;
};

extern Scene* g_scene;
