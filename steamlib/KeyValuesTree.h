#pragma once
// Steam's KeyValues text read as a whole tree, for files nested deeper than
// the flat reader's two section levels (localconfig.vdf, loginusers.vdf).
// Written here rather than taken from a library: the format is small, and a
// reader of our own can treat every byte as untrusted (bounded depth and
// size, no exceptions) the same way the flat reader does.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlamix {

struct TKvNode {
  std::string Key;
  std::string Value;              // a value's text; "" for a section
  std::vector<TKvNode> Children;  // a section's entries, in file order
  bool Section = false;

  // The first child whose key equals `key` without regard to ASCII case.
  const TKvNode* Find(std::string_view key) const;
  // The node at a path of keys ("a/b/c"), or null.
  const TKvNode* At(std::string_view path) const;
};

// The file's top-level entries under a root node; nothing when the text is
// not well formed (an unclosed section, a key without a value), nests
// deeper than 64 levels or holds more than 262,144 entries.
std::optional<TKvNode> ParseKeyValuesTree(std::string_view text);

} // namespace vorlamix
