#pragma once
// The classes of the game's models that Brimwell knows: name, GUID, base
// class, whether their containers start with "CTNR", and what a player is
// told such a part is.
#include <string_view>

namespace brimwell {

struct XomClassInfo {
  std::string_view name;
  std::string_view guid;
  std::string_view base;  // "" at the top (XContainer's own fields are none)
  bool abstract = false;  // listed with a count of 0; never has containers
  bool marked = true;     // its containers start with "CTNR" and 3 bytes
  std::string_view word;  // "a picture"
};

// The class named `name`, or nullptr for one Brimwell does not know.
const XomClassInfo* findXomClass(std::string_view name);

// Whether a container of class `actual` may stand where `expected` is asked
// for: the same class or one derived from it.
bool xomClassIsA(std::string_view actual, std::string_view expected);

}  // namespace brimwell
