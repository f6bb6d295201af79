#pragma once
// Values under HKEY_LOCAL_MACHINE, in the view 32-bit programs see. Off
// Windows there is no registry: no key is ever opened.

#include <string>
#include <string_view>

namespace brimwell {

struct RegistryValue {
  bool keyOpened = false;  // false: the key could not be opened
  std::string value;       // the value as stored; empty when there is none
};

bool systemHasRegistry();

// Visits every value of the key and takes the one whose name is `name` with
// its letter case; a value of a type other than text is taken as ANSI text.
RegistryValue readValueNamedExactly(std::string_view key, std::string_view name);

// The value as Windows finds it (its name without regard to case); only
// text counts.
RegistryValue readTextValue(std::string_view key, std::string_view name);

}  // namespace brimwell
