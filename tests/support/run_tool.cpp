/*
 * Runs shell command lines through popen and collects what they print. RunToolStreams wraps
 * RunTool, sending standard error to a file in a temporary folder that it reads back before the
 * folder goes.
 */
#include "support/run_tool.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "support/temp_folder.h"

ToolResult RunTool(const std::string& commandLine) {
  ToolResult r;
  FILE* p = popen(commandLine.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int status = pclose(p);
  // A tool ended by a signal has no exit status and reports -1.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

ToolStreams RunToolStreams(const std::string& commandLine) {
  ToolStreams s;
  const TempFolder dirFolder("streams");
  const std::string& dir = dirFolder.str();
  const std::string errFile = dir + "/stderr";
  // The braces make the redirection cover every command in the line.
  const ToolResult r = RunTool("{ " + commandLine + "\n} 2>'" + errFile + "'");
  s.exitCode = r.exitCode;
  s.out = r.out;
  if (FILE* f = fopen(errFile.c_str(), "rb")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) s.err.append(buf, n);
    fclose(f);
  }
  return s;
}
