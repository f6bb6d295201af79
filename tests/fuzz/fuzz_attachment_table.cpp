// libFuzzer target: loading, extending and saving an attachment table.
// Input: a hat name, a newline, then the backup's bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/attachment_table.h"
#include "game/hat_entries.h"
#include "game/table_hats.h"
#include "game/xml_text.h"
#include "pugixml.hpp"

using namespace brimwell;

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  std::size_t cut = input.find('\n');
  if (cut == std::string::npos) return 0;
  std::string hat = input.substr(0, cut);
  if (hat.empty() || !xmlTextProblem(hat).empty()) hat = "Pilot";  // the install run refuses such names up front

  // Parsed whole, and in two parts wherever it can be cut (as large tables
  // are): the same refusal, or the same ids found and the same table saved.
  const std::string backup = input.substr(cut + 1);
  auto table = AttachmentTable::load(backup, "fuzz", std::string::npos);
  auto parts = AttachmentTable::load(backup, "fuzz", 0);
  require(parts.ok() == table.ok());
  if (!table) {
    require(parts.message() == table.message());
    return 0;
  }
  const std::vector<std::string> ids = objectIds(hatIds(hat));
  require(table->existingIds(ids) == parts->existingIds(ids));
  const auto attachments = table->attachments(), attachmentsOfParts = parts->attachments();
  require(attachments.size() == attachmentsOfParts.size());
  for (std::size_t i = 0; i < attachments.size(); ++i)
    require(attachments[i].id == attachmentsOfParts[i].id && attachments[i].meshId == attachmentsOfParts[i].meshId);
  require(table->saved() == table->original());  // nothing added: byte for byte the same

  HatEntries entries = hatEntries(hat, *slotForPosition(0));
  for (AttachmentTable* t : {&*table, &*parts}) {
    for (const XmlElement& e : entries.dataBank) t->appendToDataBank(e);
    for (const XmlElement& e : entries.objectList) t->appendToObjectList(e);
  }
  const std::string saved = table->saved();
  require(parts->saved() == saved);

  // The saved table still parses, and the game's own queries find the new
  // entries as the last children of the two insertion points.
  std::size_t bom = saved.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  pugi::xml_document doc;
  require(doc.load_buffer(saved.data() + bom, saved.size() - bom, pugi::parse_minimal | pugi::parse_escapes,
                          pugi::encoding_utf8));
  pugi::xml_node root = doc.document_element();
  pugi::xml_node bank = root.select_node(kDataBankQuery).node();
  pugi::xml_node objects = root.select_node(kObjectListQuery).node();
  require(bank && objects);
  pugi::xml_node lastRef = bank.last_child();
  while (lastRef && lastRef.type() != pugi::node_element) lastRef = lastRef.previous_sibling();
  require(lastRef && std::string(lastRef.name()) == "ContainerResources");
  require(std::string(lastRef.attribute("href").value()) == "WXFE.A.Hat." + hat);
  pugi::xml_node lastObject = objects.last_child();
  while (lastObject && lastObject.type() != pugi::node_element) lastObject = lastObject.previous_sibling();
  require(lastObject && std::string(lastObject.attribute("id").value()) == "WXFE.A.Hat." + hat + "-2");

  // The hat just added is known as Brimwell's, in its slot.
  auto reloaded = AttachmentTable::load(saved, "saved");
  require(reloaded.ok());
  bool found = false;
  for (const TableHat& h : hatsOfBrimwell(*reloaded)) found = found || (h.hatName == hat && h.slot.number == 1);
  require(found);
  return 0;
}
