// Runs a command line and captures its standard output and exit status.
#pragma once

#include <string>

struct ToolResult {
  int exitCode = -1;
  std::string out;
};

ToolResult RunTool(const std::string& commandLine);

struct ToolStreams {
  int exitCode = -1;
  std::string out, err;
};

// The same with standard error captured apart from standard output.
ToolStreams RunToolStreams(const std::string& commandLine);
