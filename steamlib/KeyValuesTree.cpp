/*
 * Turns KeyValues text into a tree by recursive descent: Next cuts one token at a time, and
 * Entries pairs each key with a value or with a section that it reads by calling itself. Position,
 * entry count and the quoted flag live in the parser and carry across the recursion, so one parser
 * serves one text. A refusal at any level ends the whole parse, and the partly built tree is
 * dropped.
 */
#include "steamlib/KeyValuesTree.h"

#include <cctype>

namespace vorlamix {
namespace {

// Entries recurses once per level, so this bounds the call stack too; the root is depth 0.
constexpr int MaxDepth = 64;
// A player's localconfig.vdf holds some tens of thousands of entries; a text
// of millions of tiny ones is refused before it costs gigabytes.
constexpr size_t MaxNodes = size_t{256} << 10;

class TParser {
public:
  explicit TParser(std::string_view text) : Text(text) {}

  // Entries up to a closing brace (inside a section) or the end (at the top).
  bool Entries(TKvNode& into, int depth) {
    if (depth > MaxDepth) return false;
    for (;;) {
      std::string key;
      // The text may end only at depth 0 and a brace may close only below it, so a stray } and an
      // unclosed section both fail.
      switch (Next(&key)) {
      case TToken::End:
        return depth == 0;
      case TToken::Close:
        return depth > 0;
      case TToken::Open:
        return false; // a section without a key
      case TToken::Text:
        break;
      }
      if (++Nodes > MaxNodes) return false;
      TKvNode node;
      node.Key = std::move(key);
      std::string value;
      TToken token = Next(&value);
      while (token == TToken::Text && value.starts_with('[') && !Quoted) token = Next(&value); // [$WIN32] and the like
      if (token == TToken::Open) {
        node.Section = true;
        if (!Entries(node, depth + 1)) return false;
      } else if (token == TToken::Text) {
        node.Value = std::move(value);
        // A condition after the value applies to it; it is not kept.
        const size_t mark = Pos;
        // A token that is no bare [ word is given back by resetting Pos: after "a" "1" the peek
        // may read "b", which the loop must read again as the next key.
        std::string condition;
        if (Next(&condition) != TToken::Text || Quoted || !condition.starts_with('[')) Pos = mark;
      } else {
        return false;
      }
      into.Children.push_back(std::move(node));
    }
  }

private:
  enum class TToken { Text, Open, Close, End };

  TToken Next(std::string* text) {
    SkipBlanks();
    Quoted = false;
    // An unclosed quote leaves Pos one past the size, hence >= here.
    if (Pos >= Text.size()) return TToken::End;
    const char c = Text[Pos];
    if (c == '{') return ++Pos, TToken::Open;
    if (c == '}') return ++Pos, TToken::Close;
    text->clear();
    if (c == '"') {
      Quoted = true;
      for (++Pos; Pos < Text.size() && Text[Pos] != '"'; ++Pos) {
        if (Text[Pos] == '\\' && Pos + 1 < Text.size()) {
          const char e = Text[++Pos];
          text->push_back(e == 'n' ? '\n' : e == 't' ? '\t' : e);
        } else {
          text->push_back(Text[Pos]);
        }
      }
      ++Pos; // the closing quote (or past the end)
      return TToken::Text;
    }
    // Comments are recognised only between tokens, so a bare a//b stays one word.
    while (Pos < Text.size() && !std::isspace(static_cast<unsigned char>(Text[Pos])) && Text[Pos] != '{' &&
           Text[Pos] != '}' && Text[Pos] != '"')
      text->push_back(Text[Pos++]);
    return TToken::Text;
  }

  void SkipBlanks() {
    while (Pos < Text.size()) {
      if (std::isspace(static_cast<unsigned char>(Text[Pos])) || Text[Pos] == '\0') {
        ++Pos;
      } else if (Text.compare(Pos, 2, "//") == 0) {
        const size_t end = Text.find('\n', Pos);
        Pos = end == std::string_view::npos ? Text.size() : end;
      } else {
        break;
      }
    }
  }

  std::string_view Text;
  size_t Pos = 0;
  size_t Nodes = 0;
  bool Quoted = false;
};

bool SameKey(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

} // namespace

const TKvNode* TKvNode::Find(std::string_view key) const {
  for (const TKvNode& child : Children)
    if (SameKey(child.Key, key)) return &child;
  return nullptr;
}

const TKvNode* TKvNode::At(std::string_view path) const {
  // For "a/b" the first pass finds a and leaves "b"; the second finds no slash, takes the whole
  // rest and empties the path. An empty path gives this node itself.
  const TKvNode* node = this;
  while (node && !path.empty()) {
    const size_t slash = path.find('/');
    node = node->Find(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return node;
}

std::optional<TKvNode> ParseKeyValuesTree(std::string_view text) {
  TKvNode root;
  root.Section = true;
  TParser parser(text);
  if (!parser.Entries(root, 0)) return std::nullopt;
  return root;
}

} // namespace vorlamix
