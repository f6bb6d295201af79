#pragma once
// The game's attachment table as the install run edits it. The backup is
// parsed with pugixml to find the two insertion points with the game's own
// queries; the saved table is the backup's bytes, untouched, with the new
// entries spliced in before the closing tags of those two elements,
// indented like their siblings and quoted like the data bank's entries. A diff of backup and live table therefore
// shows only the added lines.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/xml_element.h"
#include "game/xml_text.h"
#include "fileio/file_ops.h"
#include "fileio/status.h"

namespace pugi {
class xml_node;
}

namespace brimwell {

// Ends the refusal of a table stored in UTF-16 or UTF-32: whole, but in an
// encoding the splice can't work on.
inline constexpr const char* kWideTableText =
    " is stored in UTF-16 or UTF-32; Brimwell can only add hats to a table stored in UTF-8 or another 8-bit "
    "encoding.";

inline constexpr const char* kObjectListQuery = "//xomArchive/xomObjects";
inline constexpr const char* kDataBankQuery = "//xomArchive/xomObjects/XDataBank";

// The game's table is a few hundred KB; past this a file is no table, and
// it is refused by its size before it is read.
inline constexpr FileSizeCap kTableFileCap{std::uint64_t{256} << 20, "the game's attachment table"};

class AttachmentTable {
 public:
  // `sourceName` names the file in messages. Fails when the content is not
  // XML this program can edit, or lacks either insertion point; the message
  // says what is wrong, and the caller, who knows the file's role, the remedy.
  // A table of `parallelAbove` bytes or more is parsed in two parts side by
  // side, cut between two children of the object list, and its ids are
  // looked for likewise; the result is the same as one parse's (a table
  // that does not cut cleanly is parsed whole). Tests pass 0 to cut every
  // table they can.
  static Result<AttachmentTable> load(std::string content, const std::string& sourceName,
                                      std::size_t parallelAbove = kParallelLoadAbove);
  static constexpr std::size_t kParallelLoadAbove = std::size_t{4} << 20;

  AttachmentTable(AttachmentTable&&) noexcept;
  AttachmentTable& operator=(AttachmentTable&&) noexcept;
  ~AttachmentTable();

  // Appends as the new last child of the data bank / the object list.
  void appendToDataBank(const XmlElement& entry);
  void appendToObjectList(const XmlElement& entry);

  // Which of `ids` some element of the loaded table already carries as id.
  std::vector<std::string> existingIds(const std::vector<std::string>& ids) const;

  // Every attachment object of the table (<WXFE_WormAttachments id=...>),
  // with the text of its MeshID, in document order.
  struct Attachment {
    std::string id;
    std::string meshId;
  };
  std::vector<Attachment> attachments() const;

  // Whether the table was parsed in two parts side by side (see load).
  bool parsedInTwoParts() const { return parts_.size() == 2; }

  // The bytes as loaded.
  const std::string& original() const { return content_; }

  // The table to save, as consecutive pieces (views into this object).
  std::vector<std::string_view> savedPieces() const;
  std::string saved() const;

  struct InsertionPoint;
  struct Part;

 private:
  AttachmentTable();
  void append(InsertionPoint& point, const XmlElement& entry);
  // Where the "<" of the node's start tag lies, counted after any byte order mark.
  std::size_t tagStartInBody(const pugi::xml_node& node) const;

  // The parsed table: one document, or the two parts of a cut table, in
  // document order (the second part opens with stand-ins for the
  // <xomArchive> and <xomObjects> the cut fell inside).
  std::vector<std::unique_ptr<Part>> parts_;
  std::size_t parallelAbove_ = kParallelLoadAbove;

  std::string content_;
  std::unique_ptr<InsertionPoint> dataBank_;
  std::unique_ptr<InsertionPoint> objectList_;
  Charset charset_ = Charset::Utf8;
  std::string emptyTagEnd_ = "/>";
  char quote_ = '"';
};

}  // namespace brimwell
