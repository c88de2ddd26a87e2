// Placeholder until the data-path reader lands.
#include "scene/data_path.h"
#include "scene/allocation.h"
#include <cstdio>
std::string ResolveDataPath(const char* p) { return p; }
int ReadWholeFile(const char* path, uint8_t*& data, size_t& size) {
  FILE* f = fopen(path, "rb"); if (!f) return 4; fseek(f,0,SEEK_END); size=ftell(f); fseek(f,0,SEEK_SET);
  data=(uint8_t*)allocation::Allocate(size); if(!data){fclose(f);return 5;} size_t r=fread(data,1,size,f); (void)r; fclose(f); return 0; }
