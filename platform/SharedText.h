#pragma once
// A text that one thread replaces whole while another reads it.
#include <mutex>
#include <string>
#include <string_view>

namespace vorlamix {

class TSharedText {
public:
  std::string Get() const {
    const std::lock_guard guard(Lock);
    return Text;
  }
  void Set(std::string_view text) {
    const std::lock_guard guard(Lock);
    Text = std::string(text);
  }

  // Replaces the text only if it is still `expected`; false otherwise.
  bool SetIf(std::string_view expected, std::string_view text) {
    const std::lock_guard guard(Lock);
    if (Text != expected) return false;
    Text = std::string(text);
    return true;
  }

private:
  mutable std::mutex Lock;
  std::string Text;
};

} // namespace vorlamix
