#pragma once
// A folder of its own for one test, removed with everything in it afterwards.
#include <filesystem>
#include <string>
#include <string_view>

namespace vorlamix::test {

class TTempDir {
public:
  TTempDir();
  ~TTempDir();
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  const std::filesystem::path& Path() const { return Root; }
  std::string operator/(std::string_view relative) const { return (Root / relative).string(); }
  // Writes `bytes` to the relative path, making its folders.
  std::string Write(std::string_view relative, std::string_view bytes) const;
  std::string MakeDir(std::string_view relative) const;

private:
  std::filesystem::path Root;
};

std::string ReadWholeFile(const std::string& path);

} // namespace vorlamix::test
