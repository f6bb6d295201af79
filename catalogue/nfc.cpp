// Form C as Unicode's normalization annex describes it: canonical
// decomposition, canonical ordering of combining marks, then canonical
// composition. The tables come from Debian's Unicode data at build time
// (cmake/unicode_nfc_table.cmake).
#include "catalogue/nfc.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "fileio/ascii_text.h"

namespace brimwell {
namespace {

struct CombiningClass {
  char32_t codePoint;
  std::uint8_t value;
};

struct Decomposition {
  char32_t codePoint;
  char32_t first;
  char32_t second;  // 0 when the code point decomposes to one other
  bool excluded;    // listed as excluded from composition
};

#include "unicode_nfc_table.inc"

// Hangul syllables decompose and compose by arithmetic, not by table.
constexpr char32_t kSBase = 0xAC00, kLBase = 0x1100, kVBase = 0x1161, kTBase = 0x11A7;
constexpr char32_t kLCount = 19, kVCount = 21, kTCount = 28, kNCount = kVCount * kTCount, kSCount = kLCount * kNCount;

unsigned combiningClass(char32_t c) {
  auto at = std::lower_bound(std::begin(kCombiningClasses), std::end(kCombiningClasses), c,
                             [](const CombiningClass& e, char32_t v) { return e.codePoint < v; });
  return at != std::end(kCombiningClasses) && at->codePoint == c ? at->value : 0;
}

const Decomposition* decompositionOf(char32_t c) {
  auto at = std::lower_bound(std::begin(kDecompositions), std::end(kDecompositions), c,
                             [](const Decomposition& e, char32_t v) { return e.codePoint < v; });
  return at != std::end(kDecompositions) && at->codePoint == c ? &*at : nullptr;
}

void decompose(char32_t c, std::vector<char32_t>& out) {
  if (c >= kSBase && c < kSBase + kSCount) {
    const char32_t s = c - kSBase;
    out.push_back(kLBase + s / kNCount);
    out.push_back(kVBase + (s % kNCount) / kTCount);
    if (s % kTCount != 0) out.push_back(kTBase + s % kTCount);
    return;
  }
  const Decomposition* d = decompositionOf(c);
  if (!d) {
    out.push_back(c);
    return;
  }
  decompose(d->first, out);
  if (d->second) decompose(d->second, out);
}

// The pairs that compose: every two-part decomposition that is not excluded
// and does not start with, or make, a combining mark.
struct Pair {
  std::uint64_t key;
  char32_t composite;
};

const std::vector<Pair>& compositions() {
  static const std::vector<Pair> pairs = [] {
    std::vector<Pair> made;
    for (const Decomposition& d : kDecompositions)
      if (d.second && !d.excluded && combiningClass(d.codePoint) == 0 && combiningClass(d.first) == 0)
        made.push_back({(std::uint64_t{d.first} << 32) | d.second, d.codePoint});
    std::sort(made.begin(), made.end(), [](const Pair& a, const Pair& b) { return a.key < b.key; });
    return made;
  }();
  return pairs;
}

char32_t compose(char32_t first, char32_t second) {
  if (first >= kLBase && first < kLBase + kLCount && second >= kVBase && second < kVBase + kVCount)
    return kSBase + ((first - kLBase) * kVCount + (second - kVBase)) * kTCount;
  if (first >= kSBase && first < kSBase + kSCount && (first - kSBase) % kTCount == 0 && second > kTBase &&
      second < kTBase + kTCount)
    return first + (second - kTBase);
  const std::uint64_t key = (std::uint64_t{first} << 32) | second;
  const auto& pairs = compositions();
  auto at = std::lower_bound(pairs.begin(), pairs.end(), key, [](const Pair& p, std::uint64_t k) { return p.key < k; });
  return at != pairs.end() && at->key == key ? at->composite : 0;
}

bool decodeUtf8(std::string_view s, std::vector<char32_t>& out) {
  char32_t code = 0;
  for (std::size_t at = 0; at < s.size();) {
    const std::size_t length = decodeUtf8At(s, at, code);
    if (length == 0) return false;
    out.push_back(code);
    at += length;
  }
  return true;
}

}  // namespace

std::string toNfc(std::string_view utf8) {
  if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return std::string(utf8);
  std::vector<char32_t> decoded;
  if (!decodeUtf8(utf8, decoded)) return std::string(utf8);
  std::vector<char32_t> text;
  for (char32_t c : decoded) decompose(c, text);
  // Marks in the order of their combining classes; a mark of class 0 stops a run.
  for (std::size_t start = 0; start < text.size();) {
    if (combiningClass(text[start]) == 0) {
      ++start;
      continue;
    }
    std::size_t end = start;
    while (end < text.size() && combiningClass(text[end]) != 0) ++end;
    std::stable_sort(text.begin() + static_cast<long>(start), text.begin() + static_cast<long>(end),
                     [](char32_t a, char32_t b) { return combiningClass(a) < combiningClass(b); });
    start = end;
  }
  if (!text.empty()) {
    std::size_t starter = 0, written = 1;
    unsigned lastClass = combiningClass(text[0]) == 0 ? 0 : 256;  // a leading mark composes with nothing
    for (std::size_t i = 1; i < text.size(); ++i) {
      const char32_t c = text[i];
      const unsigned cls = combiningClass(c);
      const char32_t composite = compose(text[starter], c);
      if (composite && (lastClass < cls || lastClass == 0)) {
        text[starter] = composite;
        continue;
      }
      if (cls == 0) starter = written;
      lastClass = cls;
      text[written++] = c;
    }
    text.resize(written);
  }
  std::string out;
  for (char32_t c : text) appendUtf8(out, c);
  return out;
}

}  // namespace brimwell
