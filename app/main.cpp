#include "app/Options.h"
#include "app/Startup.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
  using namespace vorlamix;
  TOptions options;
  const TParse parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc), options);
  if (parsed == TParse::Exit) return 0;
  if (parsed == TParse::Error) return 2;
  TSettings settings;
  if (!Startup(options, settings)) return 1;
  MainLoop(settings);
}
