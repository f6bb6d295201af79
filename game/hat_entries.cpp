/*
 * Builds the seven XML entries for one hat from its name, its slot and a placement. Every id is
 * derived from the hat name by hatIds, and hatEntries wires the objects together through those
 * ids: the data bank links point at the text and container objects, the container's Value points
 * at the attachment, and the attachment points at its two offsets objects. objectIds lists the ids
 * that become objects, so they can be checked against the table before anything is appended.
 */
#include "game/hat_entries.h"

namespace brimwell {
namespace {

// An element with only text content and no attributes or children.
XmlElement text(std::string name, std::string value) { return {std::move(name), {}, std::move(value), {}}; }

XmlElement link(std::string name, std::string href) { return {std::move(name), {{"href", std::move(href)}}, {}, {}}; }

XmlElement vector3(std::string name, const Vector3Text& value) {
  return {std::move(name), {{"x", value[0]}, {"y", value[1]}, {"z", value[2]}}, {}, {}};
}

// Boolean fields are written as the words true and false.
const char* flag(bool value) { return value ? "true" : "false"; }

XmlElement object(std::string name, std::string id, std::vector<XmlElement> fields) {
  return {std::move(name), {{"id", std::move(id)}}, {}, std::move(fields)};
}

XmlElement offsets(std::string id, const AttachmentOffsets& values) {
  return object("WXFE_AttachmentOffsets", std::move(id),
                {vector3("PositionOffset", values.position), vector3("OrientationOffset", values.orientation),
                 vector3("ScaleOffset", values.scale)});
}

}  // namespace

HatIds hatIds(std::string_view hatName) {
  const std::string h(hatName);
  // For hat name Crown, the text id is FETXT.Hat.Crown and the container id is WXFE.A.Hat.Crown.
  // The attachment and offsets ids are WXFE.A.Hat.Crown-0, -1 and -2, and the lock id is
  // Lock.Hat.Crown.
  const std::string container = "WXFE.A.Hat." + h;
  return {"FETXT.Hat." + h, container, container + "-0", container + "-1", container + "-2", "Lock.Hat." + h};
}

std::vector<std::string> objectIds(const HatIds& ids) {
  // The lock id is left out because hatEntries writes it only as the text of the attachment's Lock
  // field, never as an element's id.
  return {ids.text, ids.container, ids.attachment, ids.firstOffsets, ids.secondOffsets};
}

HatEntries hatEntries(std::string_view hatName, const HatSlot& slot, const Placement& placement) {
  const HatIds ids = hatIds(hatName);
  return {
      {link("StringResources", ids.text), link("ContainerResources", ids.container)},
      {
          object("XStringResourceDetails", ids.text,
                 {text("Value", std::string(hatName)), text("Name", ids.text), text("Flags", "64")}),
          object("XContainerResourceDetails", ids.container,
                 {link("Value", ids.attachment), text("Name", ids.container), text("Flags", "81")}),
          object(
              "WXFE_WormAttachments", ids.attachment,
              {text("MeshID", std::string(slot.meshId)), text("FrontEndMeshID", ""), text("MeshTextNameID", ids.text),
               text("Glasses", flag(placement.glasses)), text("Tash", flag(placement.tash)), text("Type", "0"),
               link("Offsets", ids.firstOffsets), link("FrontEndOffsets", ids.secondOffsets), text("Lock", ids.lock),
               text("Eyebrow", flag(placement.eyebrow))}),
          offsets(ids.firstOffsets, placement.game),
          offsets(ids.secondOffsets, placement.menu),
      },
  };
}

}  // namespace brimwell
