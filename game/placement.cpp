// Reading and writing placement files: one "key = value" per line, three
// decimals per offset within their bounds, and the text the table gets for
// each value.
#include "game/placement.h"

#include <optional>

#include "fileio/ascii_text.h"

namespace brimwell {
namespace {

// Beyond these the hat leaves the screen or vanishes; finer steps than a
// millionth show no difference.
constexpr int kLargestOffset = 1000;
constexpr int kLargestScale = 100;
constexpr std::size_t kMostDecimals = 6;

// Scale keys hold three numbers like Vector keys, but each must be above 0.
enum class KeyKind { Vector, Scale, Flag };

// Only the accessor matching `kind` is set, and it points into the Placement it is given, so this
// one table drives parsing, writing and listing the keys.
struct Key {
  std::string_view name;
  KeyKind kind;
  Vector3Text* (*vector)(Placement&);
  bool* (*flag)(Placement&);
};

// This order is the order placementText writes the keys and placementKeys lists them.
constexpr Key kKeys[] = {
    {"position", KeyKind::Vector, [](Placement& p) { return &p.game.position; }, nullptr},
    {"orientation", KeyKind::Vector, [](Placement& p) { return &p.game.orientation; }, nullptr},
    {"scale", KeyKind::Scale, [](Placement& p) { return &p.game.scale; }, nullptr},
    {"menu-position", KeyKind::Vector, [](Placement& p) { return &p.menu.position; }, nullptr},
    {"menu-orientation", KeyKind::Vector, [](Placement& p) { return &p.menu.orientation; }, nullptr},
    {"menu-scale", KeyKind::Scale, [](Placement& p) { return &p.menu.scale; }, nullptr},
    {"glasses", KeyKind::Flag, nullptr, [](Placement& p) { return &p.glasses; }},
    {"tash", KeyKind::Flag, nullptr, [](Placement& p) { return &p.tash; }},
    {"eyebrow", KeyKind::Flag, nullptr, [](Placement& p) { return &p.eyebrow; }},
};

// Linear search that ignores ASCII case, so "Scale" finds "scale"; nullptr for an unknown name.
const Key* findKey(std::string_view name) {
  for (const Key& k : kKeys)
    if (equalsIgnoringAsciiCase(k.name, name)) return &k;
  return nullptr;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Only spaces and tabs are trimmed.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The value of one key, or why it is none.
Status setKey(Placement& placement, const Key& key, std::string_view value) {
  value = trim(value);
  if (value.empty()) return Status::failure(std::string(key.name) + " has no value");
  if (key.kind == KeyKind::Flag) {
    if (equalsIgnoringAsciiCase(value, "true"))
      *key.flag(placement) = true;
    else if (equalsIgnoringAsciiCase(value, "false"))
      *key.flag(placement) = false;
    else
      return Status::failure(std::string(key.name) + " must be true or false, not \"" + std::string(value) + "\"");
    return Status::success();
  }
  // The three texts start empty but are stored only once all three are filled.
  Vector3Text numbers;
  std::size_t count = 0;
  // `count` counts commas. Only the first three pieces are parsed, but any further pieces are
  // still counted. "1, 1.25, 1" ends with count 2; "1,2,3,4" ends with 3.
  for (std::string_view rest = value;; ++count) {
    const std::size_t comma = rest.find(',');
    if (count < 3) {
      auto number = canonicalDecimal(trim(rest.substr(0, comma)), key.kind == KeyKind::Scale);
      if (!number) return Status::failure(std::string(key.name) + ": " + number.message());
      numbers[count] = std::move(*number);
    }
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  // Exactly two commas means exactly three numbers; "1,2" (count 1) fails here.
  if (count != 2)
    return Status::failure(std::string(key.name) + " needs three numbers separated by commas, like " +
                           (key.kind == KeyKind::Scale ? "1, 1.25, 1" : "0, 0.5, 0"));
  *key.vector(placement) = std::move(numbers);
  return Status::success();
}

}  // namespace

Result<std::string> canonicalDecimal(std::string_view text, bool isScale) {
  // The text as given, in quotes, for every message.
  const std::string shown = "\"" + std::string(text) + "\"";
  std::string_view rest = text;
  bool negative = false;
  // At most one leading sign is accepted.
  if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
  }
  // Split at the first '.', so a second dot lands in the fraction and fails the digit test:
  // "1.2.3" gives fraction "2.3".
  std::string_view whole = rest.substr(0, rest.find('.'));
  std::string_view fraction = whole.size() < rest.size() ? rest.substr(whole.size() + 1) : std::string_view{};
  // A number needs a digit on at least one side: "", "-" and "." fail, while "5." and ".5" pass.
  bool digitsOnly = !(whole.empty() && fraction.empty());
  for (char c : whole) digitsOnly = digitsOnly && isDigit(c);
  for (char c : fraction) digitsOnly = digitsOnly && isDigit(c);
  if (!digitsOnly) return Status::failure(shown + " is not a decimal number like 0.25");
  while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
  // Decimals are counted after trailing zeros are dropped, so "0.1000000" has one decimal.
  if (fraction.size() > kMostDecimals)
    return Status::failure(shown + " has more than " + std::to_string(kMostDecimals) + " decimals");
  // "-0.00" counts as zero once its zeros are stripped.
  const bool zero = whole.empty() && fraction.empty();
  const int largest = isScale ? kLargestScale : kLargestOffset;
  // Compared as text: no rounding, whatever the locale.
  const std::string limit = std::to_string(largest);
  // Leading zeros are gone, so a longer whole part is larger, and digit strings of equal length
  // compare in numeric order. For offsets "1000" passes, while "1000.5" and "1001" fail.
  const bool tooLarge = whole.size() > limit.size() ||
                        (whole.size() == limit.size() && (whole > limit || (whole == limit && !fraction.empty())));
  // This test comes before the range test, so a scale of "-200" is reported as not being a scale.
  if (isScale && (zero || negative)) return Status::failure(shown + " is no scale: a scale must be above 0");
  if (tooLarge)
    return Status::failure(shown + " is out of range: " + (isScale ? "a scale" : "an offset") + " lies between " +
                           (isScale ? "0 and " : "-" + limit + " and ") + limit);
  // Zero never carries a sign: "+0.50" gives "0.5" and "-0.0" gives "0".
  std::string canonical = (negative && !zero) ? "-" : "";
  canonical += whole.empty() ? "0" : std::string(whole);
  if (!fraction.empty()) canonical += "." + std::string(fraction);
  return canonical;
}

Result<ParsedPlacement> parsePlacement(std::string_view text, std::string_view source) {
  // The size is checked before anything else; the limit is shown in KB (64).
  if (text.size() > kPlacementFileLimit)
    return Status::failure(std::string(source) + " is larger than " + std::to_string(kPlacementFileLimit / 1024) +
                           " KB; a placement file has a few short lines.");
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // Notepad's byte order mark
  ParsedPlacement parsed;
  std::vector<std::string_view> seen;
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    // Lines split at LF with a trailing CR dropped, so LF and CR LF files both read. Blank and
    // comment lines are still counted, so the numbers in messages match the file's lines.
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = trim(line);
    // After trimming, lines starting with '#' or ';' are comments.
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    const std::string at = std::string(source) + ", line " + std::to_string(lineNumber) + ": ";
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
      return Status::failure(at + "\"" + std::string(line) + "\" is no setting; write it as key = value");
    const std::string_view name = trim(line.substr(0, equals));
    const Key* key = findKey(name);
    // An unknown key is only a warning, and the rest of the file still reads.
    if (!key) {
      parsed.warnings.push_back(at + "\"" + std::string(name) + "\" is not a placement setting and was ignored");
      continue;
    }
    // Names are compared as the table spells them, so "Scale" after "scale" counts as a second
    // setting.
    for (std::string_view earlier : seen)
      if (earlier == key->name) return Status::failure(at + std::string(key->name) + " is set a second time");
    seen.push_back(key->name);
    // The first bad value fails the whole file. Keys the file leaves out keep Placement's
    // defaults.
    if (Status s = setKey(parsed.placement, *key, line.substr(equals + 1)); !s)
      return Status::failure(at + s.message());
  }
  return parsed;
}

std::string placementText(const Placement& placement) {
  // The accessors take a non-const Placement, hence the copy.
  Placement copy = placement;
  // The header starts with '#', so parsePlacement skips it when the text is read back.
  std::string text = "# Where Brimwell puts this hat: in the game, and (menu-) in the hat menu.\r\n";
  for (const Key& key : kKeys) {
    text += std::string(key.name) + " = ";
    if (key.kind == KeyKind::Flag) {
      text += *key.flag(copy) ? "true" : "false";
    } else {
      const Vector3Text& v = *key.vector(copy);
      // The three numbers are joined by ", ", which setKey splits and trims again.
      text += v[0] + ", " + v[1] + ", " + v[2];
    }
    text += "\r\n";
  }
  return text;
}

// The same rules as a file line, without the duplicate check and without a line prefix in the
// message.
Status setPlacementKey(Placement& placement, std::string_view key, std::string_view value) {
  const Key* known = findKey(key);
  if (!known) return Status::failure("\"" + std::string(key) + "\" is not a placement setting");
  return setKey(placement, *known, value);
}

std::vector<std::string_view> placementKeys() {
  std::vector<std::string_view> names;
  for (const Key& k : kKeys) names.push_back(k.name);
  return names;
}

}  // namespace brimwell
