// The fuzz targets: each takes one input of outside bytes through a loader
// the way the programs would, then checks what must hold whatever the bytes
// were (a known status, nothing leaked, the scene still drawable). A broken
// rule aborts, which libFuzzer and the replay test both report as a crash.
// The same functions run under libFuzzer (scene_file_fuzzer, targa_fuzzer)
// and in the ordinary build's replay test over the committed corpora.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// One-time set-up the targets need before the first input (the scene-file
// target's hidden offscreen window and GL context). Safe to call again.
void FuzzInitialize();

// A folder of the process's own under the temporary folder, for targets
// that read or write files; removed when the process ends normally.
const std::string& FuzzFolder();

// A scene file loaded into a fresh scene twice under one path (the second
// load takes the path that skips a known texture section), then one Update
// and one Draw, then the scene destroyed.
void SceneFileTarget(const uint8_t* data, std::size_t size);

// A Targa file through the decoder, and small images on into a texture.
void TargaTarget(const uint8_t* data, std::size_t size);

// A settings file through LoadSettings (in a private XDG_CONFIG_HOME).
void SettingsTarget(const uint8_t* data, std::size_t size);

// A small model (glTF, OBJ, with the files it names) written into a folder
// and read there as venue_import reads it, then on through its child's
// bytes and the scene-file composer.
void ModelImportTarget(const uint8_t* data, std::size_t size);

// A scene file loaded as scene_export loads it, and exported to a glTF
// binary as both exporters write one.
void ExportTarget(const uint8_t* data, std::size_t size);

// Looks a target up by its name ("scene_file", "targa", "settings", "model_import",
// "export"); null for none.
using FuzzTarget = void (*)(const uint8_t*, std::size_t);
FuzzTarget FindFuzzTarget(const char* name);
