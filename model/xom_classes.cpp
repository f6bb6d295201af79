// The class table of the game's models.
#include "model/xom_classes.h"

#include <algorithm>
#include <iterator>

namespace brimwell {
namespace {

// Each entry is name, GUID, base, abstract, marked and the player's word, in XomClassInfo's field
// order. Concrete classes come first, then the abstract bases. XGraphSet and XAnimClipLibrary are
// the only unmarked entries, so only their containers lack the "CTNR" start. Every base named here
// has its own entry, and the base chains have no loops; the longest runs XIndexedTriangleSet,
// XIndexedGeoSet, XGeoSet, XGeometry. No entry names XContainer as its base. Several classes share
// a word, such as "a transform" for XMatrix, XTransform and XCore.
constexpr XomClassInfo kClasses[] = {
    {"XGraphSet", "64BF3D0B-3941-40BB-B179-8F882D14449B", "", false, false, "the model's contents"},
    {"XInteriorNode", "8BE307A9-B705-4753-9D80-55F01B2122F8", "XNode", false, true, "a group"},
    {"XGroup", "DED0CDAE-4DB7-42E2-84A7-8BC056730BA7", "XInteriorNode", false, true, "a group"},
    {"XShape", "F39F012E-DE00-451B-9B10-CB09402F24B4", "XNode", false, true, "a shape"},
    {"XSimpleShader", "21BE2651-4990-41C0-A528-E1562E8F1FD0", "XShader", false, true, "a surface"},
    {"XMaterial", "38CC48EC-6CAF-41FD-B74E-ED5C9E610BAE", "XAttribute", false, true, "a material"},
    {"XDepthTest", "60FE094A-07FC-4715-9A3C-3C625A2BBB3A", "XAttribute", false, true, "a depth test"},
    {"XImage", "963FBF22-3230-4C89-A440-9566FEC7DAA4", "", false, true, "a picture"},
    {"XOglTextureMap", "BB248D9C-0051-4E53-B0C1-60355A2D215F", "XTextureMap", false, true, "a texture"},
    {"XIndexedTriangleSet", "99504FA1-C2D2-4E88-972C-38194B782488", "XIndexedGeoSet", false, true, "a mesh"},
    {"XCoord3fSet", "896D8D3E-E9DE-42B1-ACD0-33B0249B2838", "XCoordSet", false, true, "a mesh's points"},
    {"XNormal3fSet", "5A319FAB-2807-42CF-B8F5-E45CFD49DFE1", "XNormalSet", false, true, "a mesh's normals"},
    {"XColor4ubSet", "1E96CAA0-6108-4256-9425-BB3D0075970B", "XColorSet", false, true, "a mesh's colours"},
    {"XConstColorSet", "BD86901B-845C-41BD-8FAF-0F352AE66A3C", "XColorSet", false, true, "a mesh's colour"},
    {"XTexCoord2fSet", "00F8A32F-30D6-4C86-B065-D3C986CF4CF0", "XTexCoordSet", false, true,
     "a mesh's texture coordinates"},
    {"XIndexSet", "3980830B-1963-43FA-B753-116C5DA74C16", "XIndexArray", false, true, "a mesh's triangles"},
    {"XMatrix", "51672D19-B40A-4E08-B836-72A4CC51A649", "XCore", false, true, "a transform"},
    {"XTransform", "6FBF0008-51C8-4407-9BA0-00864B1A0A8E", "XMatrix", false, true, "a transform"},
    {"XCollisionGeometry", "F61BF2D7-F882-4CDF-8893-3AA84AE16022", "XNode", false, true, "a collision shape"},
    {"XCollisionData", "A5B702B6-4871-4065-8252-01117916FC0C", "", false, true, "collision data"},
    {"XFortsExportedData", "8304C83C-35AD-4D23-9D15-23E5EF711E64", "", false, true, "level data"},
    {"XDetailObjectsData", "110A17B3-B61F-4D34-B553-C46C14630BA7", "", false, true, "detail objects"},
    {"XAnimClipLibrary", "FFC0E26A-719A-4819-9779-47CCF9BEF3B2", "", false, false, "the animations"},
    {"XExpandedAnimInfo", "2D480BE2-E5E7-4B69-B028-607F5A52C870", "", false, true, "animation data"},
    // Abstract bases: they name what a reference accepts.
    {"XContainer", "5E1CD446-48A3-44FE-A55A-E247B8F5E713", "", true, true, "a part"},
    {"XNode", "BF1E8B2B-025D-4EB2-B937-05575E5771D3", "", true, true, "a node"},
    {"XCore", "342A9484-87C8-4D47-B5A2-76A71267E169", "", true, true, "a transform"},
    {"XShader", "58A4C3A0-8C4D-4E94-AE28-975CC0D246E0", "", true, true, "a surface"},
    {"XAttribute", "8CB8D55A-66B7-4FC6-8635-E74C3CEC029B", "", true, true, "a surface setting"},
    {"XTextureStage", "73798F07-9792-4DDE-AD87-76D1AEA37684", "", true, true, "a texture"},
    {"XTextureMap", "EDE002E0-1BD1-4B80-8A2E-C2A042C58B1A", "XTextureStage", true, true, "a texture"},
    {"XGeometry", "5B23F9B9-EF3F-4DE0-B7A9-87367921A69D", "", true, true, "a mesh"},
    {"XGeoSet", "F1337197-F57E-4ACB-9770-63794A52DEAE", "XGeometry", true, true, "a mesh"},
    {"XIndexedGeoSet", "7DD1BB1B-5A50-4266-BFD6-9C66CB7EEA47", "XGeoSet", true, true, "a mesh"},
    {"XVertexDataSet", "C5E4D088-A8CA-4A64-A6ED-A17534CB4271", "", true, true, "a mesh's data"},
    {"XCoordSet", "3F6F9329-3368-46C9-8C1F-5D7068E5B6FB", "XVertexDataSet", true, true, "a mesh's points"},
    {"XNormalSet", "B388D1D9-5A78-451C-88D2-012ABCBC06F4", "XVertexDataSet", true, true, "a mesh's normals"},
    {"XColorSet", "7245A8DC-FC83-4375-BC62-5D6A2E48B277", "XVertexDataSet", true, true, "a mesh's colours"},
    {"XTexCoordSet", "1918AFD0-3D89-4FC8-AE3F-D129A8F7F7D0", "XVertexDataSet", true, true,
     "a mesh's texture coordinates"},
    {"XIndexArray", "4F350A17-ED9F-4048-A5A2-7D1B9DBC594A", "", true, true, "a mesh's triangles"},
};

}  // namespace

const XomClassInfo* findXomClass(std::string_view name) {
  // A linear search that compares whole names exactly, so case matters. The names are unique, so
  // at most one entry matches.
  auto found =
      std::find_if(std::begin(kClasses), std::end(kClasses), [&](const XomClassInfo& c) { return c.name == name; });
  // The pointer is into the static table, so it stays valid for the whole run.
  return found == std::end(kClasses) ? nullptr : &*found;
}

// The answer comes from walking the base chain of `actual` upward and comparing each name with
// `expected`. For XContainer the answer is true before any lookup, because no entry's chain
// reaches it; that includes an `actual` the table does not know.
bool xomClassIsA(std::string_view actual, std::string_view expected) {
  // Every class derives from XContainer, the top of the table.
  if (expected == "XContainer") return true;
  // The walk starts at `actual` itself, so a class counts as its own kind. It stops when a base is
  // "" or is not in the table. Worked: XTransform, XMatrix, XCore; asking for XCore is true, while
  // asking for XNode is false after three steps.
  for (const XomClassInfo* c = findXomClass(actual); c; c = c->base.empty() ? nullptr : findXomClass(c->base))
    if (c->name == expected) return true;
  // Reached when the chain ended without a match, including every `actual` the table does not
  // hold.
  return false;
}

}  // namespace brimwell
