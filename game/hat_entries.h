#pragma once
// The seven entries that make the game show one hat in its hat menu: two
// references in the data bank and five objects in the object list, all
// named after the hat and bound to the mesh identifier of its slot.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "game/placement.h"
#include "game/xml_element.h"
#include "game/hat_slot.h"

namespace brimwell {

struct HatIds {
  std::string text;           // "FETXT.Hat." + H
  std::string container;      // "WXFE.A.Hat." + H
  std::string attachment;     // container + "-0"
  std::string firstOffsets;   // container + "-1"
  std::string secondOffsets;  // container + "-2"
  std::string lock;           // "Lock.Hat." + H
};

HatIds hatIds(std::string_view hatName);

// The object ids a hat adds; none of them may already be in the table.
std::vector<std::string> objectIds(const HatIds& ids);

struct HatEntries {
  std::array<XmlElement, 2> dataBank;    // StringResources, ContainerResources
  std::array<XmlElement, 5> objectList;  // in the order they are added
};

// The default placement gives the entries every hat had before placement
// files existed.
HatEntries hatEntries(std::string_view hatName, const HatSlot& slot, const Placement& placement = {});

}  // namespace brimwell
