/*
 * Builds the XML fragments that register one hat in the game's attachment table, along with the
 * ids they use. hatIds derives every id from the hat name. hatEntries uses those ids to cross-link
 * five objects: a string resource, a container, the attachment object and its two offset objects.
 * objectIds lists those five object ids so callers can check them against the table before adding
 * anything.
 */
#include "attachments/hat_entries.h"

namespace brimwell {
namespace {

XmlElement text(std::string name, std::string value) { return {std::move(name), {}, std::move(value), {}}; }

XmlElement link(std::string name, std::string href) {
  return {std::move(name), {{"href", std::move(href)}}, {}, {}};
}

// Sets x, y and z to the same value, so one call gives a uniform vector such as a zero offset or a
// unit scale.
XmlElement vector3(std::string name, const char* value) {
  return {std::move(name), {{"x", value}, {"y", value}, {"z", value}}, {}, {}};
}

XmlElement object(std::string name, std::string id, std::vector<XmlElement> fields) {
  return {std::move(name), {{"id", std::move(id)}}, {}, std::move(fields)};
}

XmlElement offsets(std::string id) {
  return object("WXFE_AttachmentOffsets", std::move(id),
                {vector3("PositionOffset", "0"), vector3("OrientationOffset", "0"),
                 vector3("ScaleOffset", "1")});
}

}  // namespace

// For hat name Cap this gives text FETXT.Hat.Cap, container WXFE.A.Hat.Cap, attachment
// WXFE.A.Hat.Cap-0, offsets WXFE.A.Hat.Cap-1 and WXFE.A.Hat.Cap-2, and lock Lock.Hat.Cap.
HatIds hatIds(std::string_view hatName) {
  const std::string h(hatName);
  const std::string container = "WXFE.A.Hat." + h;
  return {"FETXT.Hat." + h, container,          container + "-0",
          container + "-1", container + "-2", "Lock.Hat." + h};
}

// The lock id is left out because hatEntries creates no object with that id; the five ids here are
// exactly the ids of the objects it adds.
std::vector<std::string> objectIds(const HatIds& ids) {
  return {ids.text, ids.container, ids.attachment, ids.firstOffsets, ids.secondOffsets};
}

HatEntries hatEntries(std::string_view hatName, const HatSlot& slot) {
  const HatIds ids = hatIds(hatName);
  return {
      {link("StringResources", ids.text), link("ContainerResources", ids.container)},
      {
          object("XStringResourceDetails", ids.text,
                 {text("Value", std::string(hatName)), text("Name", ids.text), text("Flags", "64")}),
          object("XContainerResourceDetails", ids.container,
                 {link("Value", ids.attachment), text("Name", ids.container), text("Flags", "81")}),
          object("WXFE_WormAttachments", ids.attachment,
                 {text("MeshID", std::string(slot.meshId)), text("FrontEndMeshID", ""),
                  text("MeshTextNameID", ids.text), text("Glasses", "true"), text("Tash", "true"),
                  text("Type", "0"), link("Offsets", ids.firstOffsets),
                  link("FrontEndOffsets", ids.secondOffsets), text("Lock", ids.lock),
                  text("Eyebrow", "false")}),
          offsets(ids.firstOffsets),
          offsets(ids.secondOffsets),
      },
  };
}

}  // namespace brimwell
