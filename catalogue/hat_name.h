#pragma once
// The hat-name rule: the name under which a hat is registered in the game
// and under which its preview picture is found.

#include <string>
#include <string_view>

namespace brimwell {

// Last piece after a backslash, then the first piece before a dot.
// "Pilot.new.xom" -> "Pilot", "C:\hats\Halo.xom" -> "Halo", ".xom" -> "".
std::string Extract(std::string_view XomName);

}  // namespace brimwell
