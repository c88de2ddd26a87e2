// A small demo folder for venue_snapshot --venue demo, built in code: the
// scene file Demo/demo.ml with one object of each kind the venues leave idle,
// its four Targa images and the height map. The layout it follows is the one
// tools/demo_scene.h describes.
#pragma once

#include <string>

// Writes Demo/ under `dataDir` (created as needed). False when a file cannot
// be written.
bool WriteDemoFolder(const std::string& dataDir);
