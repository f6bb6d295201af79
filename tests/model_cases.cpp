/*
 * Builds, once, the table of model cases shared by every path that checks a model. All cases but
 * the last start from the test writer's "Fez" model. Each is either written whole, written with a
 * fault the writer puts in, or cut, lengthened or changed afterwards. Each case pairs its bytes
 * with the refusal or warning the reader must give. The cut points come from the offsets and
 * lengths the writer records for its parts, so the cases follow the writer's layout rather than
 * fixed numbers.
 */
#include "tests/model_cases.h"

#include "tests/model_writer.h"

namespace brimwell::test {
namespace {

// One recipe named "Fez" with the given fault and file version; version 2 is the default, the mark
// 00 00 00 02 the check expects.
WrittenModel written(ModelFault fault = ModelFault::None, std::uint8_t version = 2) {
  ModelRecipe recipe;
  recipe.name = "Fez";
  recipe.fault = fault;
  recipe.fileVersion = version;
  return writeModel(recipe);
}

std::vector<ModelCase> makeCases() {
  // Written once: several derived cases below copy or cut these bytes.
  const WrittenModel whole = written();
  // A trailing zero byte makes the file one byte longer than its last part's end, so the message
  // quotes whole's size against longer's size.
  const std::string longer = whole.bytes + '\0';
  std::string oldWithGuid = whole.bytes;
  // Byte 7 is the last byte of the mark, and 1 makes these version-2 bytes read as an older file.
  // The expected refusal shows that reading looks for SCHM straight after the type records, where
  // the GUID block still sits.
  oldWithGuid[7] = 1;
  // Parts are 0-based here but 1-based in messages: parts[7] is the 8th part, the picture, and
  // parts[9] the 10th, the mesh's points.
  const WrittenPart& picture = whole.parts[7];
  const WrittenPart& points = whole.parts[9];
  // Cutting at offset + length / 2 ends the file inside the picture; offset + length - 1 drops
  // only the points' last byte. The gigabyte count expects the same refusal as that cut, since the
  // count is measured against the file. The "not a model" bytes are 106 long, longer than a
  // 64-byte header, so the magic is what fails.
  return {
      {"whole", whole.bytes, "", ""},
      {"an older file without the GUID block", written(ModelFault::None, 1).bytes, "", ""},
      {"an older file with a GUID block", oldWithGuid,
       "Fez.xom is not a model the game can load: it has no SCHM tag after its type records", ""},
      {"cut inside the picture", whole.bytes.substr(0, picture.offset + picture.length / 2),
       "Fez.xom is cut short: its 8th part (a picture) runs past the end of the file", ""},
      {"cut inside the points", whole.bytes.substr(0, points.offset + points.length - 1),
       "Fez.xom is cut short: its 10th part (a mesh's points) runs past the end of the file", ""},
      {"one byte longer", longer,
       "Fez.xom has 1 byte too many: its last part (the 15th, a transform) ends at byte " +
           std::to_string(whole.bytes.size()) + " of " + std::to_string(longer.size()),
       ""},
      {"a reference past the last part", written(ModelFault::ReferencePastTheParts).bytes,
       "Fez.xom is damaged: its 4th part (a shape) refers to part 16, but the file has only 15 parts", ""},
      {"a reference to the wrong class", written(ModelFault::ReferenceToWrongClass).bytes,
       "Fez.xom is damaged: its 4th part (a shape) refers to part 8 (a picture) where a mesh belongs", ""},
      {"a string index past the table", written(ModelFault::StringPastTheTable).bytes,
       "Fez.xom is damaged: its 3rd part (a group) names string 5, but the string table holds only 5", ""},
      {"indices past the points", written(ModelFault::IndexPastThePoints).bytes,
       "Fez.xom is damaged: its 9th part (a mesh) uses point 25, but its points hold only 25", ""},
      {"indices for fewer triangles", written(ModelFault::IndicesForFewerTriangles).bytes,
       "Fez.xom is damaged: its 9th part (a mesh) has 108 indices for 37 triangles, not 111", ""},
      {"normals for fewer points", written(ModelFault::NormalsForFewerPoints).bytes,
       "Fez.xom is damaged: its 9th part (a mesh) has 24 normals for 25 points", ""},
      {"a picture short of a row", written(ModelFault::PictureShortOfARow).bytes,
       "Fez.xom is damaged: its 8th part (a picture) has 256 bytes of pixels, too few for its 1st mip level, "
       "which ends at byte 288",
       ""},
      {"a count claiming gigabytes", written(ModelFault::CountOfGigabytes).bytes,
       "Fez.xom is cut short: its 10th part (a mesh's points) runs past the end of the file", ""},
      {"a group holding itself", written(ModelFault::GroupHoldsItself).bytes,
       "Fez.xom is damaged: its 3rd part (a group) holds itself", ""},
      {"an unknown class with parts", written(ModelFault::UnknownClassWithParts).bytes, "",
       "Fez.xom holds parts of a kind Brimwell does not know (XSkinShape): it was checked up to them"},
      {"an unknown class without parts", written(ModelFault::UnknownClassWithoutParts).bytes, "", ""},
      {"not a model", "GIF89a" + std::string(100, '\0'),
       "Fez.xom is not a model the game can load: it does not start with MOIK", ""},
  };
}

}  // namespace

// A function-local static, built on the first call and kept until exit, so the references callers
// hold stay valid.
const std::vector<ModelCase>& modelCases() {
  static const std::vector<ModelCase> kCases = makeCases();
  return kCases;
}

}  // namespace brimwell::test
