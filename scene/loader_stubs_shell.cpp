// Temporary stand-ins for the scene-file and Targa loaders until they land;
// every file counts as not accepted. Delete when the loaders are merged.
#include "scene/scene.h"
#include "scene/status.h"

int Scene::LoadSceneFile(const char*) { return kFileRejected; }
int Scene::LoadTargaTexture(const char*, int, int*) { return kFileRejected; }
