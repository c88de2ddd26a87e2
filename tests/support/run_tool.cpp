#include "support/run_tool.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

ToolResult RunTool(const std::string& commandLine) {
  ToolResult r;
  FILE* p = popen(commandLine.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}
