// Stands in for the Steam client's handler of steam:// addresses in the
// Windows end-to-end test: appends the address it is given, one a line, to
// the file named by VX_RECORD_FILE.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const char* file = std::getenv("VX_RECORD_FILE");
  if (!file || argc < 2) return 1;
  std::FILE* out = std::fopen(file, "ab");
  if (!out) return 1;
  std::fprintf(out, "%s\n", argv[1]);
  return std::fclose(out) == 0 ? 0 : 1;
}
