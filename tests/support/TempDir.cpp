#include "tests/support/TempDir.h"

#include <random>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vorlamix::test {

TTempDir::TTempDir() {
  std::random_device entropy;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto candidate = std::filesystem::temp_directory_path() / ("vorlamix-test-" + std::to_string(entropy()));
    if (std::filesystem::create_directory(candidate)) {
      Root = candidate;
      return;
    }
  }
  throw std::runtime_error("no temporary folder could be made");
}

TTempDir::~TTempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(Root, ignored);
}

std::string TTempDir::Write(std::string_view relative, std::string_view bytes) const {
  const std::filesystem::path file = Root / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file.string();
}

std::string TTempDir::MakeDir(std::string_view relative) const {
  std::filesystem::create_directories(Root / relative);
  return (Root / relative).string();
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

} // namespace vorlamix::test
