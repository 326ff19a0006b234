// The README tells a player what the keys do: what it says of a screen must
// be what that screen's table of controls does.
#include "app/Controls.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vorlamix {
namespace {

// The README's sentences (up to their full stops) that hold both words.
std::vector<std::string> SentencesWith(const std::string& text, const std::string& one, const std::string& other) {
  std::vector<std::string> found;
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find(". ", start), text.size());
    const std::string sentence = text.substr(start, end - start);
    if (sentence.find(one) != std::string::npos && sentence.find(other) != std::string::npos) found.push_back(sentence);
    start = end + 2;
  }
  return found;
}

// Escape during the zoom goes back to the menu and nothing starts, with
// --confirm or without: the README must not promise a shortened zoom that
// still launches the game.
TEST(Readme, EscapeDuringTheZoomIsSaidToGoBackToTheMenuAsItDoes) {
  for (const TScreen zoom : {TScreen::Zoom, TScreen::ConfirmZoom})
    ASSERT_EQ(ActionFor(zoom, TControl::Escape), TAction::Back) << "the zoom screens' tables changed: update the README";
  std::string readme = test::ReadWholeFile(VX_FIXTURES "/../../README.md");
  ASSERT_FALSE(readme.empty());
  for (char& c : readme)
    if (c == '\n') c = ' ';
  const std::vector<std::string> sentences = SentencesWith(readme, "Escape", "zoom");
  ASSERT_FALSE(sentences.empty()) << "expected a sentence on Escape during the zoom in the README";
  for (const std::string& sentence : sentences) {
    EXPECT_NE(sentence.find("back to the menu"), std::string::npos) << sentence;
    EXPECT_NE(sentence.find("nothing starts"), std::string::npos) << sentence;
    for (const char* wrong : {"short", "cuts", "instead"})
      EXPECT_EQ(sentence.find(wrong), std::string::npos) << "expected no '" << wrong << "', got: " << sentence;
  }
}

} // namespace
} // namespace vorlamix
