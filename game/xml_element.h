#pragma once
// A new element to add to the attachment table, with its attributes in
// order, its text and its child elements in order.

#include <string>
#include <utility>
#include <vector>

namespace brimwell {

struct XmlElement {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string text;
  std::vector<XmlElement> children;
};

}  // namespace brimwell
