#include "catalogue/catalogue_name.h"

#include <array>

#include "catalogue/hat_name.h"
#include "catalogue/nfc.h"
#include "fileio/ascii_text.h"
#include "platform/file_names.h"

namespace brimwell {
namespace {

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9: Windows opens the device for the
// name with any extension ("nul.jpg"), and for the name followed by spaces.
bool isDeviceName(std::string_view fileName) {
  std::string_view base = fileName.substr(0, fileName.find('.'));
  base = base.substr(0, base.find_last_not_of(' ') + 1);
  static constexpr std::array<std::string_view, 4> kDevices = {"CON", "PRN", "AUX", "NUL"};
  for (std::string_view device : kDevices)
    if (equalsIgnoringAsciiCase(base, device)) return true;
  return base.size() == 4 &&
         (equalsIgnoringAsciiCase(base.substr(0, 3), "COM") || equalsIgnoringAsciiCase(base.substr(0, 3), "LPT")) &&
         base[3] >= '1' && base[3] <= '9';
}

std::string whatIsWrong(std::string_view fileName) {
  for (char c : fileName) {
    if (static_cast<unsigned char>(c) < 0x20) return "it holds a control character";
    if (std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos)
      return std::string("it holds ") + (c == '"' ? "a quotation mark" : "\"" + std::string(1, c) + "\"");
  }
  const std::string hat = Extract(fileName);
  if (hat.empty()) return "it has no hat name before its first dot";
  if (isDeviceName(fileName)) return "it is a Windows device name";
  if (fileName.back() == '.' || fileName.back() == ' ') return "it ends in a dot or a space";
  if (hat.front() == ' ' || hat.back() == ' ') return "its hat name \"" + hat + "\" begins or ends with a space";
  return "";
}

}  // namespace

std::string catalogueNameProblem(std::string_view fileName) {
  std::string why = fileName.empty() ? "it is empty" : whatIsWrong(fileName);
  if (why.empty()) return "";
  return "\"" + std::string(fileName) + "\" can't be a hat's file name: " + why + " (" +
         std::string(kCatalogueNameRule) + ").";
}

std::string catalogueName(std::string_view fileName) { return toNfc(fileName); }

bool sameCatalogueName(std::string_view a, std::string_view b) { return sameFileName(toNfc(a), toNfc(b)); }

}  // namespace brimwell
