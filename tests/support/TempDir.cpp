#include "tests/support/TempDir.h"

#include <random>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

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

namespace {

// One pass over the tree, each entry removed once, whatever is left behind
// left. std::filesystem::remove_all is not used: under Wine it spins for good
// on a file that another process still holds open (its removal is pending,
// so the folder keeps listing it), and a test that started a program in its
// folder can meet exactly that.
void RemoveTree(const std::filesystem::path& path) {
  std::error_code ignored;
  if (std::filesystem::is_directory(std::filesystem::symlink_status(path, ignored))) {
    std::vector<std::filesystem::path> entries;
    for (std::filesystem::directory_iterator it(path, ignored), end; !ignored && it != end; it.increment(ignored))
      entries.push_back(it->path());
    for (const auto& entry : entries) RemoveTree(entry);
  }
  std::filesystem::remove(path, ignored);
}

} // namespace

TTempDir::~TTempDir() { RemoveTree(Root); }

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
