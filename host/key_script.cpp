/*
 * Turns the blank-separated key script text into a list of steps, or stops at the first token it
 * cannot understand and returns the steps read so far with an error naming that token by its
 * position from 1. A quoted text becomes one key step per character. A bare token is tried as a
 * single printable character, then as a named key, then as one of the wait:, mouse: and shot:
 * forms. Key strokes come from the keymap translation functions.
 */
#include "key_script.hpp"

#include <charconv>

#include "keymap.hpp"

namespace host {
namespace {

// Accepts an optional leading plus sign, which from_chars alone rejects, and fails on empty text,
// a bare "+", overflow of long long or any trailing character; for example "+250" gives 250, "-5"
// gives -5 and "12ms" fails.
bool ParseInt(std::string_view text, long long& value) {
  if (text.empty()) return false;
  const char* first = text.data();
  if (*first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// Gives the start of every error message, for example token 3 "wait:x".
std::string Describe(std::size_t index, std::string_view token) {
  return "token " + std::to_string(index) + " \"" + std::string(token) + "\"";
}

}  // namespace

KeyScript ParseKeyScript(std::string_view text) {
  KeyScript script;
  std::size_t pos = 0;
  std::size_t index = 0;
  auto is_blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (pos < text.size()) {
    while (pos < text.size() && is_blank(text[pos])) ++pos;
    if (pos >= text.size()) break;
    // Tokens are counted from 1, so the first token is described as token 1.
    ++index;
    std::size_t end = pos;
    if (text[pos] == '"' ) {
      // A quoted text runs to the next quote; blanks inside are typed.
      end = text.find('"', pos + 1);
      // Without a closing quote the message quotes everything from the opening quote to the end of
      // the script.
      if (end == std::string_view::npos) {
        script.error = Describe(index, text.substr(pos)) + ": the quoted text has no closing quote";
        return script;
      }
      // Each character between the quotes is typed alone, and "" gives no steps; a character
      // outside printable ASCII, such as a tab or newline inside the quotes, rejects the token,
      // and the keys already added for it stay in steps.
      for (char c : text.substr(pos + 1, end - pos - 1)) {
        const auto stroke = StrokeForCharacter(c);
        if (!stroke) {
          script.error = Describe(index, text.substr(pos, end + 1 - pos)) + ": cannot type that character";
          return script;
        }
        script.steps.emplace_back(ScriptKey{*stroke});
      }
      pos = end + 1;
      // A quoted text glued to the next token, as in "ab"c, is refused rather than read as two
      // tokens.
      if (pos < text.size() && !is_blank(text[pos])) {
        script.error = Describe(index, text.substr(pos - 1)) + ": a blank must follow the closing quote";
        return script;
      }
      continue;
    }
    while (end < text.size() && !is_blank(text[end])) ++end;
    const std::string_view token = text.substr(pos, end - pos);
    pos = end;

    // A one-character token is typed as written first, so E is the letter and not a name; only a
    // token that is not a single printable character reaches StrokeForName.
    if (token.size() == 1) {
      if (const auto stroke = StrokeForCharacter(token[0])) {
        script.steps.emplace_back(ScriptKey{*stroke});
        continue;
      }
    }
    if (const auto stroke = StrokeForName(token)) {
      script.steps.emplace_back(ScriptKey{*stroke});
      continue;
    }
    long long n = 0;
    if (token.starts_with("wait:")) {
      // The limit is one day in milliseconds, which fits the uint32_t of ScriptWait.
      if (!ParseInt(token.substr(5), n) || n < 0 || n > 86'400'000) {
        script.error = Describe(index, token) + ": wait needs milliseconds from 0 to 86400000";
        return script;
      }
      script.steps.emplace_back(ScriptWait{static_cast<std::uint32_t>(n)});
      continue;
    }
    if (token.starts_with("mouse:")) {
      // The range of a signed 16-bit value.
      if (!ParseInt(token.substr(6), n) || n < -32768 || n > 32767) {
        script.error = Describe(index, token) + ": mouse needs mickeys from -32768 to 32767";
        return script;
      }
      script.steps.emplace_back(ScriptMouse{static_cast<int>(n)});
      continue;
    }
    if (token.starts_with("shot:")) {
      // A bare shot: is refused; otherwise the rest of the token is the file name, taken as it
      // stands.
      if (token.size() == 5) {
        script.error = Describe(index, token) + ": shot needs a file name";
        return script;
      }
      script.steps.emplace_back(ScriptShot{std::string(token.substr(5))});
      continue;
    }
    script.error = Describe(index, token) + ": unknown key";
    return script;
  }
  return script;
}

}  // namespace host
