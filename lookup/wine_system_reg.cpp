// Parsing Wine's system.reg text: key lines, escaped names and strings, and
// the InstallDir values of the game's two keys.
#include "lookup/wine_system_reg.h"

#include <optional>

#include "fileio/ascii_text.h"
namespace brimwell {
namespace {

constexpr std::size_t kLongestLine = 1 << 20;
constexpr std::uint64_t kLargestRegistry = std::uint64_t{512} << 20;

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads an escaped string from `at` up to the unescaped `end` character;
// nothing when the line ends first (a cut-off or broken line).
std::optional<std::string> unescape(std::string_view line, std::size_t& at, char end) {
  std::string out;
  char16_t highSurrogate = 0;
  auto put = [&](char32_t c) {
    if (highSurrogate) {
      if (c >= 0xDC00 && c <= 0xDFFF) {
        appendUtf8(out, 0x10000 + ((highSurrogate - 0xD800) << 10) + (c - 0xDC00));
        highSurrogate = 0;
        return;
      }
      appendUtf8(out, 0xFFFD);
      highSurrogate = 0;
    }
    if (c >= 0xD800 && c <= 0xDBFF)
      highSurrogate = static_cast<char16_t>(c);
    else if (c >= 0xDC00 && c <= 0xDFFF)
      appendUtf8(out, 0xFFFD);
    else
      appendUtf8(out, c);
  };
  while (at < line.size()) {
    char c = line[at++];
    if (c == end) {
      if (highSurrogate) appendUtf8(out, 0xFFFD);
      return out;
    }
    if (c != '\\') {
      if (highSurrogate) put(0xFFFD);  // ends a pending surrogate
      out += c;                        // the file's own bytes, UTF-8 already
      continue;
    }
    if (at >= line.size()) return std::nullopt;
    char e = line[at++];
    if (e == 'x') {
      char32_t value = 0;
      int digits = 0;
      while (digits < 4 && at < line.size() && hexDigit(line[at]) >= 0) {
        value = value * 16 + static_cast<char32_t>(hexDigit(line[at++]));
        ++digits;
      }
      if (digits == 0) return std::nullopt;
      put(value);
    } else if (e >= '0' && e <= '7') {
      char32_t value = static_cast<char32_t>(e - '0');
      for (int digits = 1; digits < 3 && at < line.size() && line[at] >= '0' && line[at] <= '7'; ++digits)
        value = value * 8 + static_cast<char32_t>(line[at++] - '0');
      put(value);
    } else {
      const std::string_view letters = "abtnvfre", values = "\a\b\t\n\v\f\r\x1b";
      std::size_t i = letters.find(e);
      put(static_cast<unsigned char>(i == std::string_view::npos ? e : values[i]));
    }
  }
  return std::nullopt;
}

enum class Target { None, Codemasters, Team17, Codemasters64, Team17_64 };

Target targetOf(std::string_view key) {
  if (equalsIgnoringAsciiCase(key, "Software\\Codemasters\\Worms 4 Mayhem")) return Target::Codemasters;
  if (equalsIgnoringAsciiCase(key, "Software\\Team17 Software Ltd\\Worms 4 Mayhem")) return Target::Team17;
  if (equalsIgnoringAsciiCase(key, "Software\\Wow6432Node\\Codemasters\\Worms 4 Mayhem")) return Target::Codemasters64;
  if (equalsIgnoringAsciiCase(key, "Software\\Wow6432Node\\Team17 Software Ltd\\Worms 4 Mayhem"))
    return Target::Team17_64;
  return Target::None;
}

// The state of a reading, fed one whole line at a time.
class Parser {
 public:
  void line(std::string_view text) {
    if (text.starts_with("#arch=")) {
      win64_ = text.substr(6).starts_with("win64");
    } else if (text.starts_with("[")) {
      std::size_t at = 1;
      auto key = unescape(text, at, ']');
      current_ = key ? targetOf(*key) : Target::None;
      if (current_ != Target::None) slot(current_).keyOpened = true;
    } else if (current_ != Target::None && text.starts_with("\"")) {
      value(text);
    }
  }

  PrefixRegistry result() const {
    // 32-bit programs on a 64-bit prefix see the Wow6432Node keys.
    return win64_ ? PrefixRegistry{codemasters64_, team17_64_} : PrefixRegistry{codemasters_, team17_};
  }

 private:
  RegistryValue& slot(Target t) {
    switch (t) {
      case Target::Codemasters:
        return codemasters_;
      case Target::Team17:
        return team17_;
      case Target::Codemasters64:
        return codemasters64_;
      default:
        return team17_64_;
    }
  }

  void value(std::string_view text) {
    std::size_t at = 1;
    auto name = unescape(text, at, '"');
    if (!name || at >= text.size() || text[at] != '=') return;
    // Value names are compared with case for the Codemasters key, as the
    // window always has; Windows itself ignores case, as for the Team17 key.
    bool codemasters = current_ == Target::Codemasters || current_ == Target::Codemasters64;
    if (codemasters ? *name != "InstallDir" : !equalsIgnoringAsciiCase(*name, "InstallDir")) return;
    std::string_view rest = text.substr(at + 1);
    for (std::string_view typed : {"str(2):", "str(7):"})  // REG_EXPAND_SZ, REG_MULTI_SZ
      if (rest.starts_with(typed)) rest.remove_prefix(typed.size());
    std::string stored;
    if (rest.starts_with("\"")) {
      std::size_t from = 1;
      auto text16 = unescape(rest, from, '"');
      if (text16) stored = *text16;
      // A multi-string's first string ends at its first NUL.
      if (std::size_t nul = stored.find('\0'); nul != std::string::npos) stored.resize(nul);
    }
    slot(current_).value = stored;  // not a string, or broken: no folder
  }

  bool win64_ = false;
  Target current_ = Target::None;
  RegistryValue codemasters_, team17_, codemasters64_, team17_64_;
};

}  // namespace

PrefixRegistry parsePrefixRegistry(std::string_view text) {
  Parser parser;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() <= kLongestLine) parser.line(line);
    start = end + 1;
  }
  return parser.result();
}

Result<PrefixRegistry> readPrefixRegistry(FileSystem& fs, const std::string& systemReg) {
  auto file = fs.open(systemReg, OpenMode::Read);
  if (!file) return file.status();
  Parser parser;
  std::string pending;    // the start of a line whose end is still to come
  bool skipping = false;  // inside a line too long to matter
  std::uint64_t total = 0;
  std::string chunk(64 * 1024, '\0');
  auto feed = [&](std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    parser.line(line);
  };
  for (;;) {
    auto got = (*file)->read(chunk.data(), chunk.size());
    if (!got) {
      (*file)->close();
      return got.status();
    }
    if (*got == 0) break;
    total += *got;
    if (total > kLargestRegistry) {
      (*file)->close();
      return Status::failure(systemReg + " is too large to be a Wine registry.");
    }
    std::string_view piece(chunk.data(), *got);
    for (std::size_t start = 0; start < piece.size();) {
      std::size_t end = piece.find('\n', start);
      std::string_view part = piece.substr(start, (end == std::string_view::npos ? piece.size() : end) - start);
      if (!skipping) {
        if (pending.size() + part.size() > kLongestLine) {
          skipping = true;
          pending.clear();
        } else {
          pending.append(part);
        }
      }
      if (end == std::string_view::npos) break;
      if (!skipping) feed(pending);
      pending.clear();
      skipping = false;
      start = end + 1;
    }
  }
  (*file)->close();
  if (!skipping && !pending.empty()) feed(pending);  // a last line without its line break
  return parser.result();
}

}  // namespace brimwell
