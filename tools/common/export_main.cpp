#include "tools/common/export_main.h"

#include <cstdio>
#include <filesystem>

#include "core/allocation.h"
#include "core/status.h"
#include "io/input_file.h"
#include "render/camera.h"
#include "scene/scene.h"
#include "tools/common/engine_session.h"
#include "tools/common/tool_args.h"
#include "tools/common/venue_export.h"
#include "tools/common/venue_transaction.h"
#include "venues/venue_profile.h"

int RunExport(tool_args::Arguments& args, bool wholeVenue) {
  std::string out, venue = wholeVenue ? "" : "hockey";
  if (!args.Required("out") || !args.NonEmpty("out", out) ||
      (wholeVenue && !args.Required("venue")) ||
      !args.Choice("venue", {"hockey", "basketball"}, venue))
    return tool_args::kExitUsage;
  const std::string input = args.Positional()[0];
  const std::string problem =
      wholeVenue ? tool_args::FolderProblem(input) : tool_args::FileProblem(input);
  if (!problem.empty()) return args.Fail(input + ": " + problem);
  if (io::SameFile(input, out))
    return args.Fail("--out " + out + " names the input itself; give another file");
  std::error_code ec;
  const std::string outAbsolute = std::filesystem::absolute(out, ec).string();
  const std::string inputAbsolute = std::filesystem::absolute(input, ec).string();
  const VenueProfile& profile = *ProfileNamed(venue);

  // What the venue or the file is made of may not be the output.
  io::RecordInputs(true);
  std::string error;
  if (!wholeVenue && !SettleAround(inputAbsolute, error)) return args.Fail(error);
  EngineSession session;
  // The venue is loaded with the steps of the program's venue load, one
  // group at a time, so that each object is known by the file it came from.
  VenueProfile empty = profile;
  empty.loadList.clear();
  if (!session.Start(empty, wholeVenue ? inputAbsolute : std::string(), error))
    return args.Fail(error);
  Scene& scene = *g_scene;
  // Starting the session ran the venue load with an empty list, which added
  // the start camera. The program adds it once, after the files (below for a
  // venue): without this the export would hold it twice, or a single file
  // a camera it does not have.
  for (Camera*& camera : scene.cameras) {
    DeleteObject(camera);
    camera = nullptr;
  }
  std::vector<std::string> fileOfSlot;
  // Like the program, a file that is missing or damaged does not stop the
  // venue; it is named. A single scene file that does not load is a failure.
  bool allLoaded = true;
  auto loadFile = [&](const char* path, const std::string& label) {
    const int status = scene.LoadSceneFile(path);
    if (status != kOk) {
      allLoaded = false;
      args.Warn(label + (status == kFileRejected
                             ? ": missing or damaged (venue_check says which)"
                             : ": not loaded to the end (status " + std::to_string(status) + ")"));
    }
    fileOfSlot.resize(scene.objectCount, label);
  };
  if (wholeVenue) {
    for (const VenueGroup& group : profile.loadList) {
      loadFile(group.sceneFile, group.sceneFile);
      for (const char* image : group.targaFiles)
        scene.LoadTargaTexture(image, profile.targaClamp, nullptr);
    }
    scene.AddCamera(profile.startEye, profile.startTarget, profile.startUp);
    scene.SetCameraTarget(profile.startTarget);
    scene.SetCameraEye(profile.startEye);
  } else {
    loadFile(inputAbsolute.c_str(), input);
    if (!allLoaded) return args.Fail(input + ": not a scene file the loader reads to the end");
  }
  Vec3 eye = profile.startEye;
  if (scene.cameras[0]) eye = scene.cameras[0]->eye;
  std::vector<std::string> notes;
  const std::string name =
      wholeVenue ? std::string(profile.name) : std::filesystem::path(input).stem().string();
  if (!VenueExport::Write(scene, eye, fileOfSlot, profile, name, outAbsolute, notes, error))
    return args.Fail(error);
  for (const std::string& note : notes) args.Warn(note);
  std::printf("%s written\n", tool_args::Escaped(out).c_str());
  return tool_args::kExitOk;
}
