// brimwell-bench: times Brimwell's own work on attachment tables and slot
// model files, beside the floor (the same bytes copied without any editing).
//
//   brimwell-bench make-table BYTES FILE    write a demo table of at least BYTES
//   brimwell-bench table FILE WORKDIR RUNS  medians of load, register, save, install, floor
//   brimwell-bench install-peak FILE WORKDIR  one install run; peak memory
//   brimwell-bench floor-peak FILE WORKDIR    one floor copy; peak memory
//   brimwell-bench slots WORKDIR RUNS       17 slot copies of 5 MB, ours and the plain copy
//   brimwell-bench models WORKDIR RUNS      a 5 MB model read whole, and read and walked
//   brimwell-bench make-hats N DIR          N well-formed hat models of about 8 KB, Hat100.xom on
//
// Output: one line per figure, "what<TAB>size label<TAB>value" (ms or bytes).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/attachment_table.h"
#include "game/hat_entries.h"
#include "game/install_log.h"
#include "jobs/run_journal.h"
#include "bench/bench_support.h"
#include "fileio/file_ops.h"
#include "fileio/file_system.h"
#include "fileio/paths.h"
#include "fileio/staged_replacement.h"
#include "game/hat_slot.h"
#include "model/xom_model.h"
#include "tests/model_writer.h"
#include "tools/demo_game.h"

#ifdef _WIN32
#include <windows.h>
#endif

using namespace brimwell;
namespace stdfs = std::filesystem;

namespace {

[[noreturn]] void die(const std::string& why) {
  std::fprintf(stderr, "brimwell-bench: %s\n", why.c_str());
  std::exit(1);
}

template <class T>
T need(Result<T> r) {
  if (!r) die(r.message());
  return std::move(*r);
}

void need(const Status& s) {
  if (!s) die(s.message());
}

std::string sizeLabel(std::uint64_t bytes) {
  const double mb = static_cast<double>(bytes) / 1e6;
  char text[32];
  std::snprintf(text, sizeof text, "%.0fMB", mb < 1 ? 1 : mb);
  return text;
}

std::string join(const std::string& dir, const std::string& name) {
#ifdef _WIN32
  return dir + "\\" + name;
#else
  return dir + "/" + name;
#endif
}

// The 17 hats' entries, as the install run adds them.
void registerHats(AttachmentTable& table) {
  const std::vector<std::string> names = bench::hatNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    HatEntries entries = hatEntries(names[i], *slotForPosition(static_cast<int>(i)));
    for (const XmlElement& e : entries.dataBank) table.appendToDataBank(e);
    for (const XmlElement& e : entries.objectList) table.appendToObjectList(e);
  }
}

// The table saved as the install job saves it: staged as a flushed
// temporary, the target checked, the old table kept aside under a second
// name, the journal written, the table replaced, the journal removed.
void saveAsTheJobDoes(FileSystem& fs, const AttachmentTable& loaded, const std::string& live) {
  StagedReplacement staged(fs);
  staged.writeBorrowed(live, loaded.savedPieces());
  need(commitJob(staged, join(std::string(folderOf(live)), "BrimwellJournal.txt")));
}

// The install run without the slot copies: read the pristine table, load
// it, check the new ids, add the 17 hats (logging each), save the table.
void installRun(FileSystem& fs, const std::string& table, const std::string& live, const std::string& log) {
  AttachmentTable loaded = need(AttachmentTable::load(need(readWholeFile(fs, table)), table));
  std::vector<std::string> ids;
  for (const std::string& name : bench::hatNames())
    for (std::string& id : objectIds(hatIds(name))) ids.push_back(std::move(id));
  if (!loaded.existingIds(ids).empty()) die("the table already holds the benchmark's hats");
  const std::vector<std::string> names = bench::hatNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    HatEntries entries = hatEntries(names[i], *slotForPosition(static_cast<int>(i)));
    for (const XmlElement& e : entries.dataBank) loaded.appendToDataBank(e);
    for (const XmlElement& e : entries.objectList) loaded.appendToObjectList(e);
  }
  saveAsTheJobDoes(fs, loaded, live);
  need(appendLogRecords(fs, log, names));
}

// The floor: the table read whole and written whole, nothing else.
void floorCopy(const std::string& from, const std::string& to) {
  std::FILE* in = std::fopen(from.c_str(), "rb");
  if (!in) die("can't open " + from);
  std::fseek(in, 0, SEEK_END);
  const long size = std::ftell(in);
  std::fseek(in, 0, SEEK_SET);
  std::string content(static_cast<std::size_t>(size), '\0');
  if (std::fread(content.data(), 1, content.size(), in) != content.size()) die("can't read " + from);
  std::fclose(in);
  std::FILE* out = std::fopen(to.c_str(), "wb");
  if (!out) die("can't write " + to);
  if (std::fwrite(content.data(), 1, content.size(), out) != content.size()) die("can't write " + to);
  if (std::fclose(out) != 0) die("can't write " + to);
}

// The same, then pushed to the disk as Brimwell's safe write does.
void floorCopyFlushed(FileSystem& fs, const std::string& from, const std::string& to) {
  std::string content = need(readWholeFile(fs, from));
  fs.remove(to);  // written anew each time
  auto out = need(fs.open(to, OpenMode::CreateNew));
  need(out->write(content.data(), content.size()));
  need(out->flush());
  need(out->close());
}

int makeTable(std::uint64_t bytes, const std::string& path) {
  need(demo::writeFixtureFile(path, demo::attachmentTable(static_cast<std::size_t>(bytes))));
  return 0;
}

int tableRuns(const std::string& table, const std::string& work, int runs) {
  FileSystem& fs = platformFileSystem();
  const std::string content = need(readWholeFile(fs, table));
  const std::string size = sizeLabel(content.size());
  const std::string live = join(work, "WormAttachments.xml");
  const std::string log = join(work, "log.txt");
  const std::string floorTarget = join(work, "floor.xml");
  std::vector<double> load, ids, reg, save, install, floor, floorFlushed;
  std::vector<std::string> newIds;
  for (const std::string& name : bench::hatNames())
    for (std::string& id : objectIds(hatIds(name))) newIds.push_back(std::move(id));
  for (int r = 0; r < runs; ++r) {
    double t = bench::nowMs();
    floorCopy(table, floorTarget);
    floor.push_back(bench::nowMs() - t);

    t = bench::nowMs();
    floorCopyFlushed(fs, table, floorTarget);
    floorFlushed.push_back(bench::nowMs() - t);

    {
      std::string copy = content;
      t = bench::nowMs();
      AttachmentTable loaded = need(AttachmentTable::load(std::move(copy), table));
      load.push_back(bench::nowMs() - t);
      t = bench::nowMs();
      if (!loaded.existingIds(newIds).empty()) die("the table already holds the benchmark's hats");
      ids.push_back(bench::nowMs() - t);
      t = bench::nowMs();
      registerHats(loaded);
      reg.push_back(bench::nowMs() - t);
      t = bench::nowMs();
      saveAsTheJobDoes(fs, loaded, live);
      save.push_back(bench::nowMs() - t);
    }

    fs.remove(log);
    t = bench::nowMs();
    installRun(fs, table, live, log);
    install.push_back(bench::nowMs() - t);
  }
  bench::report("ours.load_ms", size, bench::median(load));
  bench::report("ours.idcheck_ms", size, bench::median(ids));
  bench::report("ours.register17_ms", size, bench::median(reg));
  bench::report("ours.save_ms", size, bench::median(save));
  bench::report("ours.install_ms", size, bench::median(install));
  bench::report("floor.copy_ms", size, bench::median(floor));
  bench::report("floor.copy_flushed_ms", size, bench::median(floorFlushed));
  fs.remove(floorTarget);
  return 0;
}

int installPeak(const std::string& table, const std::string& work) {
  FileSystem& fs = platformFileSystem();
  auto size = need(need(fs.open(table, OpenMode::Read))->size());
  installRun(fs, table, join(work, "WormAttachments.xml"), join(work, "log.txt"));
  bench::report("ours.install_peak_bytes", sizeLabel(size), static_cast<double>(bench::peakMemory()));
  return 0;
}

int floorPeak(const std::string& table, const std::string& work) {
  FileSystem& fs = platformFileSystem();
  auto size = need(need(fs.open(table, OpenMode::Read))->size());
  floorCopy(table, join(work, "floor.xml"));
  bench::report("floor.copy_peak_bytes", sizeLabel(size), static_cast<double>(bench::peakMemory()));
  return 0;
}

void plainCopy(const std::string& from, const std::string& to) {
#ifdef _WIN32
  std::wstring f(from.begin(), from.end()), t(to.begin(), to.end());
  if (!CopyFileW(f.c_str(), t.c_str(), FALSE)) die("CopyFileW failed for " + from);
#else
  std::error_code ec;
  stdfs::copy_file(from, to, stdfs::copy_options::overwrite_existing, ec);
  if (ec) die("copy_file failed for " + from + ": " + ec.message());
#endif
}

int slotRuns(const std::string& work, int runs) {
  FileSystem& fs = platformFileSystem();
  constexpr std::size_t kModelBytes = 5 * 1000 * 1000;
  std::vector<std::string> sources, ours, plain;
  for (int i = 0; i < kSlotCount; ++i) {
    std::string content(kModelBytes, '\0');
    for (std::size_t j = 0; j < content.size(); ++j)
      content[j] = static_cast<char>((j * 131 + static_cast<std::size_t>(i) * 7) & 0xFF);
    sources.push_back(join(work, "hat" + std::to_string(i) + ".xom"));
    ours.push_back(join(work, "slot" + std::to_string(i) + ".xom"));
    plain.push_back(join(work, "plain" + std::to_string(i) + ".xom"));
    need(demo::writeFixtureFile(sources.back(), content));
    need(demo::writeFixtureFile(ours.back(), "the game's own model"));
    need(demo::writeFixtureFile(plain.back(), "the game's own model"));
  }
  std::vector<double> oursMs, plainMs;
  long long reports = 0;
  for (int r = 0; r < runs; ++r) {
    double t = bench::nowMs();
    for (int i = 0; i < kSlotCount; ++i) plainCopy(sources[i], plain[i]);
    plainMs.push_back(bench::nowMs() - t);

    t = bench::nowMs();
    for (int i = 0; i < kSlotCount; ++i)
      need(copyFileSafely(fs, sources[i], ours[i], [&](int percent) { reports += percent >= 0; }));
    oursMs.push_back(bench::nowMs() - t);
  }
  if (reports == 0) die("no progress was reported");
  bench::report("ours.slots17_ms", "5MB", bench::median(oursMs));
  bench::report("plain.slots17_ms", "5MB", bench::median(plainMs));
  for (int i = 0; i < kSlotCount; ++i) {
    fs.remove(sources[i]);
    fs.remove(ours[i]);
    fs.remove(plain[i]);
  }
  return 0;
}

// The model check's walk beside reading the file: read whole through the
// file system (the floor); read then walked container by container, as
// every model check does; and read whole with the scene's data, as a
// preview does. Per MB, so that sizes compare.
int modelRuns(const std::string& work, int runs) {
  FileSystem& fs = platformFileSystem();
  const std::string path = join(work, "model.xom");
  const std::string bytes = test::modelBytes("bench", 5 * 1000 * 1000);
  need(demo::writeFixtureFile(path, bytes));
  const double mb = static_cast<double>(bytes.size()) / 1e6;
  std::vector<double> readMs, checkMs, wholeMs;
  for (int r = 0; r < runs; ++r) {
    double t = bench::nowMs();
    const std::string content = need(readWholeFile(fs, path));
    readMs.push_back((bench::nowMs() - t) / mb);
    if (content.size() != bytes.size()) die("the model was not read whole");
    t = bench::nowMs();
    XomModel model = need(readXomModelFile(fs, path, XomRead::Check));
    checkMs.push_back((bench::nowMs() - t) / mb);
    if (model.scene.meshes.empty()) die("the model has no mesh");
    t = bench::nowMs();
    XomModel whole = need(readXomModelFile(fs, path));
    wholeMs.push_back((bench::nowMs() - t) / mb);
    if (!whole.scene.meshes[0].positions) die("the model's mesh has no points");
  }
  bench::report("floor.model_read_ms_per_mb", "5MB", bench::median(readMs));
  bench::report("ours.model_check_ms_per_mb", "5MB", bench::median(checkMs));
  bench::report("ours.model_read_whole_ms_per_mb", "5MB", bench::median(wholeMs));
  fs.remove(path);
  return 0;
}

int makeHats(int count, const std::string& dir) {
  for (int i = 0; i < count; ++i) {
    const std::string name = "Hat" + std::to_string(100 + i);
    need(demo::writeFixtureFile(join(dir, name + ".xom"), test::modelBytes(name, 8 * 1024)));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> a(argv + 1, argv + argc);
  if (a.size() == 3 && a[0] == "make-table") return makeTable(std::strtoull(a[1].c_str(), nullptr, 10), a[2]);
  if (a.size() == 4 && a[0] == "table") return tableRuns(a[1], a[2], std::atoi(a[3].c_str()));
  if (a.size() == 3 && a[0] == "install-peak") return installPeak(a[1], a[2]);
  if (a.size() == 3 && a[0] == "floor-peak") return floorPeak(a[1], a[2]);
  if (a.size() == 3 && a[0] == "slots") return slotRuns(a[1], std::atoi(a[2].c_str()));
  if (a.size() == 3 && a[0] == "models") return modelRuns(a[1], std::atoi(a[2].c_str()));
  if (a.size() == 3 && a[0] == "make-hats") return makeHats(std::atoi(a[1].c_str()), a[2]);
  std::fprintf(stderr,
               "usage: brimwell-bench make-table BYTES FILE | table FILE WORKDIR RUNS |\n"
               "       install-peak FILE WORKDIR | floor-peak FILE WORKDIR | slots WORKDIR RUNS |\n"
               "       models WORKDIR RUNS | make-hats N DIR\n");
  return 2;
}
