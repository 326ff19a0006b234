#include "tests/support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vorlamix::test {

TTempDir::TTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vorlamix-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  Root = pattern;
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
