/*
 * Runs a snapshot tool into a temporary folder and loads the PNG into memory before the folder is
 * removed.
 */
#include "support/snapshot_tool.h"

#include <filesystem>

#include "support/run_tool.h"
#include "support/temp_folder.h"

Snapshot RunSnapshot(const std::string& tool, const std::string& arguments) {
  Snapshot s;
  const TempFolder dirFolder("snapshot");
  const std::string& dir = dirFolder.str();
  const std::string out = dir + "/frame.png";
  const ToolResult r = RunTool("'" + tool + "' " + arguments + " --out '" + out + "' 2>&1");
  s.exitCode = r.exitCode;
  s.log = r.out;
  std::error_code ec;
  // A missing file is no error here; callers see it in exitCode and log.
  if (std::filesystem::exists(out, ec)) ImageCodec::ReadPng(out, s.image, nullptr);
  return s;
}
