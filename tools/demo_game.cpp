// The demo game's table and its hat models, and the demo catalogue,
// generated so that no file of the game is needed.
#include "tools/demo_game.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "fileio/file_system.h"
#include "fileio/paths.h"
#include "jobs/draw_preview.h"
#include "tests/model_writer.h"

namespace brimwell::demo {
namespace {

namespace fs = std::filesystem;

// Building the path from a u8string makes std::filesystem read the bytes as UTF-8 rather than in
// the narrow system encoding, so non-ASCII names map to the intended file.
fs::path pathOf(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

struct GameAttachment {
  const char* name;  // the menu text
  const char* kind;  // "Hat", "Glasses" or "Tash"
  const char* meshId;
};

// The sixteen attachments every table lists first, before any generated Prop extras.
constexpr GameAttachment kGameAttachments[] = {
    {"Army", "Hat", "D01_01"},       {"Pirate", "Hat", "D01_02"},      {"Viking", "Hat", "D01_03"},
    {"Chef", "Hat", "D01_04"},       {"Cowboy", "Hat", "D02_01"},      {"Baseball", "Hat", "D02_02"},
    {"Crown", "Hat", "D02_03"},      {"Bowler", "Hat", "D02_04"},      {"Beret", "Hat", "D03_01"},
    {"TopHat", "Hat", "D03_02"},     {"Afro", "Hat", "D03_03"},        {"Mohawk", "Hat", "D03_04"},
    {"Shades", "Glasses", "D04_01"}, {"Monocle", "Glasses", "D04_02"}, {"Handlebar", "Tash", "D05_01"},
    {"Walrus", "Tash", "D05_02"},
};

// Collects lines indented two spaces per depth, each ending in the chosen line end; text() exposes
// the buffer so the caller can clear it or move it out.
class TableWriter {
 public:
  explicit TableWriter(std::string_view lineEnd) : lineEnd_(lineEnd) {}
  void line(int depth, std::string_view text) {
    out_.append(static_cast<std::size_t>(depth) * 2, ' ');
    out_ += text;
    out_ += lineEnd_;
  }
  std::string& text() { return out_; }

 private:
  // Only a view, so the line-end string must outlive the writer; attachmentTable passes its own
  // parameter.
  std::string_view lineEnd_;
  std::string out_;
};

// Writes one attachment as linked objects: a string resource holding the menu text, and a
// container whose value points to the attachments object with id suffix -0. That object in turn
// points to offset objects -1 and -2. These ids must match the hrefs written into the XDataBank.
void writeObjects(TableWriter& w, const std::string& name, const char* kind, const char* meshId) {
  const std::string text = std::string("FETXT.") + kind + "." + name;
  const std::string container = std::string("WXFE.A.") + kind + "." + name;
  const bool glasses = std::string_view(kind) == "Glasses";
  const bool tash = std::string_view(kind) == "Tash";
  w.line(2, "<XStringResourceDetails id=\"" + text + "\">");
  w.line(3, "<Value>" + name + "</Value>");
  w.line(3, "<Name>" + text + "</Name>");
  w.line(3, "<Flags>64</Flags>");
  w.line(2, "</XStringResourceDetails>");
  w.line(2, "<XContainerResourceDetails id=\"" + container + "\">");
  w.line(3, "<Value href=\"" + container + "-0\"/>");
  w.line(3, "<Name>" + container + "</Name>");
  w.line(3, "<Flags>81</Flags>");
  w.line(2, "</XContainerResourceDetails>");
  w.line(2, "<WXFE_WormAttachments id=\"" + container + "-0\">");
  w.line(3, std::string("<MeshID>") + meshId + "</MeshID>");
  w.line(3, "<FrontEndMeshID/>");
  w.line(3, "<MeshTextNameID>" + text + "</MeshTextNameID>");
  // Glasses and Tash are written false for their own kind and true otherwise. Type is 1 for
  // glasses, 2 for a moustache, and 0 for every other kind, including Prop.
  w.line(3, std::string("<Glasses>") + (glasses ? "false" : "true") + "</Glasses>");
  w.line(3, std::string("<Tash>") + (tash ? "false" : "true") + "</Tash>");
  w.line(3, std::string("<Type>") + (glasses ? "1" : tash ? "2" : "0") + "</Type>");
  w.line(3, "<Offsets href=\"" + container + "-1\"/>");
  w.line(3, "<FrontEndOffsets href=\"" + container + "-2\"/>");
  w.line(3, std::string("<Lock>Lock.") + kind + "." + name + "</Lock>");
  w.line(3, "<Eyebrow>false</Eyebrow>");
  w.line(2, "</WXFE_WormAttachments>");
  // The in-game and front-end offset objects get identical values.
  for (const char* suffix : {"-1", "-2"}) {
    w.line(2, "<WXFE_AttachmentOffsets id=\"" + container + suffix + "\">");
    w.line(3, "<PositionOffset x=\"0\" y=\"0.05\" z=\"0\"/>");
    w.line(3, "<OrientationOffset x=\"0\" y=\"0\" z=\"0\"/>");
    w.line(3, "<ScaleOffset x=\"1\" y=\"1\" z=\"1\"/>");
    w.line(2, "</WXFE_AttachmentOffsets>");
  }
}

// Errors from create_directories are ignored. A missing folder then surfaces as the stream
// failing, and since the stream is checked only after close, open and write failures both end up
// in one message.
Status writeFile(const fs::path& path, std::string_view content) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  out.close();
  if (!out) return Status::failure("Can't write the demo file " + path.string());
  return Status::success();
}

}  // namespace

std::string attachmentTable(std::size_t minimumBytes, std::string_view lineEnd) {
  // The extra attachments that make a large table: each adds about 1.6 KB.
  std::size_t extras = 0;
  // The first estimate assumes about 24000 bytes with no extras and adds one extra per 1500 bytes
  // beyond that, plus one. For 100000 bytes that gives 76000/1500 + 1 = 51 extras.
  if (minimumBytes > 24000) extras = (minimumBytes - 24000) / 1500 + 1;
  // Pads to five digits, so 7 becomes Prop00007; numbers of six or more digits are used unpadded.
  auto extraName = [](std::size_t i) {
    std::string n = std::to_string(i);
    return "Prop" + std::string(n.size() < 5 ? 5 - n.size() : 0, '0') + n;
  };

  TableWriter w(lineEnd);
  // Each pass rebuilds the whole table, because the bank's references must precede the objects. If
  // the result is still short, one extra is added per 1500 missing bytes plus one, so every retry
  // grows the table. A minimum of 0 returns after the first pass.
  for (;;) {
    w.text().clear();
    w.line(0, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    w.line(0, "<!-- Worms 4 Mayhem attachment table (demo) -->");
    w.line(0, "<xomArchive>");
    w.line(1, "<xomObjects>");
    w.line(2, "<XDataBank id=\"WormAttachments\">");
    for (const GameAttachment& a : kGameAttachments) {
      w.line(3, std::string("<StringResources href=\"FETXT.") + a.kind + "." + a.name + "\"/>");
      w.line(3, std::string("<ContainerResources href=\"WXFE.A.") + a.kind + "." + a.name + "\"/>");
    }
    for (std::size_t i = 0; i < extras; ++i) {
      w.line(3, "<StringResources href=\"FETXT.Prop." + extraName(i) + "\"/>");
      w.line(3, "<ContainerResources href=\"WXFE.A.Prop." + extraName(i) + "\"/>");
    }
    w.line(2, "</XDataBank>");
    for (const GameAttachment& a : kGameAttachments) writeObjects(w, a.name, a.kind, a.meshId);
    for (std::size_t i = 0; i < extras; ++i) writeObjects(w, extraName(i), "Prop", "D05_03");
    w.line(1, "</xomObjects>");
    w.line(0, "</xomArchive>");
    if (w.text().size() >= minimumBytes) return std::move(w.text());
    extras += (minimumBytes - w.text().size()) / 1500 + 1;
  }
}

// Models of at least 8 KB: larger than a write the system copies whole, so
// that a test can cut one in half, and small enough for thousands of runs.
constexpr std::size_t kModelBytes = 8 * 1024;

// The model's text includes the mesh id, so each slot's file has different bytes.
std::string slotModel(const HatSlot& slot) {
  return test::modelBytes("the game's own model " + std::string(slot.meshId), kModelBytes);
}

// A minimum of 0 means the default 8 KB.
std::string hatModel(std::string_view fileName, std::size_t minimumBytes) {
  return test::modelBytes("demo hat " + std::string(fileName), minimumBytes ? minimumBytes : kModelBytes);
}

// Twenty names, including spaces, an ampersand and a second dot, so code under test meets such
// names.
const std::vector<std::string>& catalogueFiles() {
  static const std::vector<std::string> kFiles = {
      "Santa.xom", "Pumpkin.xom",  "Pilot.new.xom", "Red hat.xom",      "Creepy_brown1.xom",
      "Halo.xom",  "Wizard.xom",   "Bunny.xom",     "Traffic Cone.xom", "Party.xom",
      "Fez.xom",   "Sombrero.xom", "Beanie.xom",    "Antlers.xom",      "Propeller.xom",
      "Tiara.xom", "Jester.xom",   "Nightcap.xom",  "Salt&Pepper.xom",  "Helmet_green.xom",
  };
  return kFiles;
}

Status makeGame(const std::string& gameDir, std::size_t tableBytes) {
  // The table is written first; once any write fails, the remaining slot files are skipped and
  // that failure is returned.
  Status s = writeFile(pathOf(joinPath(gameDir, "\\data\\Tweak\\WormAttachments.xml")), attachmentTable(tableBytes));
  for (const HatSlot& slot : hatSlots())
    if (s) s = writeFile(pathOf(joinPath(gameDir, slot.modelFile)), slotModel(slot));
  return s;
}

Status makeCatalogue(const std::string& appDir, const std::vector<std::string>& fileNames, std::size_t hatBytes) {
  std::error_code ec;
  // The error is ignored here; a folder that can't be made shows up as writeFile's failure.
  fs::create_directories(pathOf(joinPath(appDir, "\\custom_hats")), ec);
  for (const std::string& name : fileNames) {
    // The first failed file stops the loop, and files already written stay in place.
    Status s = writeFile(pathOf(joinPath(appDir, "\\custom_hats\\") + name), hatModel(name, hatBytes));
    if (!s) return s;
  }
  return Status::success();
}

Status drawPreviews(const std::string& appDir) {
  const std::string folder = joinPath(appDir, "\\custom_hats");
  auto entries = platformFileSystem().list(folder);
  if (!entries) return entries.status();
  for (const DirEntry& e : *entries) {
    // Only files ending in a lowercase .xom are drawn, so the .jpg previews and other files in the
    // folder are passed over.
    if (!e.isFile || e.name.size() < 4 || e.name.substr(e.name.size() - 4) != ".xom") continue;
    auto drawn = writeDrawnPreview(platformFileSystem(), folder + kPathSeparator + e.name, {}, true);
    // The first preview that fails stops the loop.
    if (!drawn) return drawn.status();
  }
  return Status::success();
}

Status writeFixtureFile(const std::string& path, std::string_view content) { return writeFile(pathOf(path), content); }

}  // namespace brimwell::demo
