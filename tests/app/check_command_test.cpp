// quintaro --check over the built program: what the names lead to (a
// database by NAME, NAME.NDX or NAME.LSF in any case, a folder, its
// subfolders), each database once, the statuses and exit statuses, the
// forms of the text line, the JSON keys in their order, and the options
// --kind, --items, --points and --sha256. The cases across every view (the
// converter, GDAL) are the shelf table of tests/gdal/test_shelf_views.py.
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/dorva_writer.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using quintaro::testsupport::DorvaDatabase;
using quintaro::testsupport::ReadFileBytes;
using quintaro::testsupport::TempDir;
using quintaro::testsupport::WriteFileBytes;
using Json = nlohmann::ordered_json;

struct Result {
  int status = -1;
  std::string out, err;
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  std::vector<Json> Objects() const {
    std::vector<Json> objects;
    for (const std::string& line : Lines()) objects.push_back(Json::parse(line));
    return objects;
  }
};

// Runs `quintaro --check ARGS` in `dir`.
Result Check(const TempDir& dir, const std::string& args) {
  const std::string command = "cd '" + dir.Path() + "' && '" + QUINTARO_BINARY + "' --check " +
                              args + " </dev/null >.out 2>.err";
  Result r;
  const int w = std::system(command.c_str());
  r.status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
  r.out = ReadFileBytes(dir / ".out");
  r.err = ReadFileBytes(dir / ".err");
  fs::remove(dir / ".out");
  fs::remove(dir / ".err");
  return r;
}

// A Cartesian map of three items of 2, 1 and 3 points.
DorvaDatabase Map() {
  DorvaDatabase db('C');
  db.title = "MAP";
  db.corners = {{{0, 0}, {100, 0}, {100, 50}, {0, 50}}};
  db.AddItem(5, 1, {{10, 10}, {20, 20}});
  db.AddItem(150, 2, {{30, 30}});
  db.AddItem(405, 3, {{40, 10}, {50, 20}, {60, 10}});
  return db;
}

const std::string kMapLine =
    "Cartesian, ItemCount 3, 3 item records in the index, 6 points, 0 damaged items, "
    "0 missing points: clean";

TEST(CheckCommand, NamesInAnyCaseFoldersAndEachDatabaseOnce) {
  TempDir dir;
  fs::create_directories(dir / "shelf/sub/deeper");
  Map().Write(dir / "shelf/ROADS");
  DorvaDatabase mixed = Map();
  mixed.indexExtension = ".ndx";
  mixed.coordinateExtension = ".Lsf";
  mixed.Write(dir / "shelf/mixed");
  Map().Write(dir / "shelf/sub/A");
  Map().Write(dir / "shelf/sub/deeper/B");

  // Each name leads to one database; a database named twice, or found
  // again in a folder, is reported once.
  const Result named = Check(dir, "shelf/roads shelf/ROADS.NDX shelf/Roads.lsf shelf/MIXED "
                                  "shelf/mixed.LSF shelf shelf/./ROADS");
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(named.Lines(), (std::vector<std::string>{"shelf/roads: " + kMapLine,
                                                     "shelf/MIXED: " + kMapLine}));
  const Result folder = Check(dir, "shelf");
  EXPECT_EQ(folder.Lines(), (std::vector<std::string>{"shelf/mixed: " + kMapLine,
                                                      "shelf/ROADS: " + kMapLine}));
  // --recursive: a folder's own databases, then its subfolders', each in
  // name order.
  const Result recursive = Check(dir, "--recursive shelf/");
  EXPECT_EQ(recursive.Lines(),
            (std::vector<std::string>{"shelf/mixed: " + kMapLine, "shelf/ROADS: " + kMapLine,
                                      "shelf/sub/A: " + kMapLine,
                                      "shelf/sub/deeper/B: " + kMapLine}));
  EXPECT_EQ(Check(dir, "--json shelf").Objects()[0]["location"], "shelf/mixed.ndx");
}

// A folder's files are opened as its listing gives them: what the check
// finds of each is what it finds of the database named on its own (sizes
// and figures alike, for a file longer than the first read of a file too),
// and a database whose index file is one already checked, through a hard
// or a symbolic link, is reported once, by any name or folder walk.
TEST(CheckCommand, AFolderWalkedFindsWhatTheNamesFindEachIndexFileOnce) {
  TempDir dir;
  fs::create_directories(dir / "shelf");
  Map().Write(dir / "shelf/MAP");
  DorvaDatabase big('C');
  big.corners = {{{0, 0}, {100, 0}, {100, 50}, {0, 50}}};
  for (int item = 0; item < 4; ++item) {
    big.AddItem(5, 1, std::vector<quintaro::testsupport::DorvaPoint>(4000, {10, 10}));
  }
  big.Write(dir / "shelf/BIG");  // 128 KB of coordinates
  DorvaDatabase cut = Map();
  cut.coordinateBytes = (5 + 2) * 8;
  cut.Write(dir / "shelf/CUT");
  fs::create_hard_link(dir / "shelf/MAP.NDX", dir / "shelf/HARD.NDX");
  fs::copy_file(dir / "shelf/MAP.LSF", dir / "shelf/HARD.LSF");
  fs::create_symlink("MAP.NDX", dir / "shelf/LINK.NDX");
  fs::create_symlink("MAP.LSF", dir / "shelf/LINK.LSF");

  const std::vector<Json> walked = Check(dir, "--json shelf").Objects();
  std::vector<std::string> databases;
  for (const Json& line : walked) databases.push_back(line["database"]);
  EXPECT_EQ(databases, (std::vector<std::string>{"shelf/BIG", "shelf/CUT", "shelf/HARD"}));
  for (const Json& line : walked) {
    SCOPED_TRACE(line.dump());
    EXPECT_EQ(Check(dir, "--json " + line["database"].get<std::string>()).Objects()[0], line);
  }
  EXPECT_EQ(walked[0]["lsf_bytes"], (5 + 4 * 4000) * 8);
  EXPECT_EQ(walked[0]["points"], 4 * 4000);
  EXPECT_EQ(walked[1]["status"], "damaged");

  // Named first, then found again in the walk; walked first, then named;
  // the same folder by another path.
  const auto names = [&](const std::string& args) {
    std::vector<std::string> found;
    for (const Json& line : Check(dir, "--json " + args).Objects()) found.push_back(line["database"]);
    return found;
  };
  EXPECT_EQ(names("shelf/LINK shelf"),
            (std::vector<std::string>{"shelf/LINK", "shelf/BIG", "shelf/CUT"}));
  EXPECT_EQ(names("shelf shelf/MAP ./shelf/ shelf/BIG"),
            (std::vector<std::string>{"shelf/BIG", "shelf/CUT", "shelf/HARD"}));
}

TEST(CheckCommand, StatusesAndExitStatuses) {
  TempDir dir;
  Map().Write(dir / "CLEAN");
  DorvaDatabase cut = Map();
  cut.coordinateBytes = (5 + 2) * 8;  // the first item's two points only
  cut.Write(dir / "CUT");
  Map().Write(dir / "dup");
  fs::copy_file(dir / "dup.NDX", dir / "DUP.NDX");
  Map().Write(dir / "FOLD");
  fs::remove(dir / "FOLD.NDX");
  fs::create_directory(dir / "FOLD.NDX");
  Map().Write(dir / "LONE");
  fs::remove(dir / "LONE.LSF");
  Map().Write(dir / "ORPHAN");
  fs::remove(dir / "ORPHAN.NDX");

  const struct {
    const char* names;
    int status;
    std::string line;
    int reasons;  // lines on standard error
  } cases[] = {
      {"CLEAN", 0, "CLEAN: " + kMapLine, 0},
      {"CUT", 3,
       "CUT: Cartesian, ItemCount 3, 3 item records in the index, 2 points, 2 damaged items, "
       "4 missing points: damaged",
       0},
      {"Dup", 1,
       "Dup: ambiguous: DUP.NDX and dup.NDX are both the index file of Dup (their names differ "
       "only in case)",
       1},
      {"FOLD", 1, "FOLD: unreadable: FOLD.NDX is a folder, not a file", 1},
      {"LONE", 1, "LONE: unreadable: LONE.LSF: cannot open: File not found", 1},
      {"ORPHAN", 1, "ORPHAN: unreadable: ORPHAN.NDX: cannot open: File not found", 1},
      {"ORPHAN.LSF", 1, "ORPHAN: unreadable: ORPHAN.NDX: cannot open: File not found", 1},
      {"NONE", 1, "NONE: unreadable: NONE.NDX: cannot open: File not found", 1},
      {"CLEAN CUT", 3,
       "CUT: Cartesian, ItemCount 3, 3 item records in the index, 2 points, 2 damaged items, "
       "4 missing points: damaged",
       0},
      {"CUT NONE CLEAN", 1, "CLEAN: " + kMapLine, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.names);
    const Result r = Check(dir, c.names);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.out.find(c.line + "\n"), std::string::npos) << r.out;
    // Each database that cannot be checked is named on standard error.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), c.reasons) << r.err;
  }
  // The folder: one line for every database, dup.ndx and DUP.NDX one
  // database, and the worst status.
  const Result all = Check(dir, ".");
  EXPECT_EQ(all.status, 1);
  EXPECT_EQ(all.Lines().size(), 6u) << all.out;
  EXPECT_NE(all.out.find("./DUP: ambiguous: ./DUP.NDX and ./dup.NDX are both the index file"),
            std::string::npos)
      << all.out;
}

// Every key, in its order, whatever is known; the figures read before a
// failure are kept.
TEST(CheckCommand, JsonKeysInTheirOrder) {
  TempDir dir;
  Map().Write(dir / "MAP");
  Map().Write(dir / "LONE");
  fs::remove(dir / "LONE.LSF");
  const std::vector<std::string> keys = {
      "database", "location", "parameters", "ndx_bytes", "lsf_bytes", "ndx_sha256", "lsf_sha256",
      "kind", "title", "header_items", "corners", "index_items", "index_ends_early", "points",
      "damaged_items", "missing_points", "implausible_points", "damaged", "status"};
  const std::vector<Json> objects = Check(dir, "--json --sha256 --points --items MAP LONE").Objects();
  ASSERT_EQ(objects.size(), 2u);
  std::vector<std::string> mapKeys;
  for (const auto& [key, value] : objects[0].items()) mapKeys.push_back(key);
  EXPECT_EQ(mapKeys, keys);
  EXPECT_EQ(objects[0]["corners"][2], Json::parse(R"({"x":100,"y":50})"));
  EXPECT_EQ(objects[0]["title"], "MAP");
  std::vector<std::string> loneKeys;
  for (const auto& [key, value] : objects[1].items()) loneKeys.push_back(key);
  std::vector<std::string> withReason = keys;
  withReason.push_back("reason");
  EXPECT_EQ(loneKeys, withReason);
  EXPECT_EQ(objects[1]["kind"], "C");
  EXPECT_EQ(objects[1]["header_items"], 3);
  EXPECT_EQ(objects[1]["ndx_bytes"], 80);
  EXPECT_TRUE(objects[1]["lsf_bytes"].is_null());
  EXPECT_TRUE(objects[1]["index_items"].is_null());
  // Without the options, their keys are left out.
  const Json plain = Check(dir, "--json MAP").Objects()[0];
  std::vector<std::string> plainKeys;
  for (const auto& [key, value] : plain.items()) plainKeys.push_back(key);
  EXPECT_EQ(plainKeys, (std::vector<std::string>{"database", "location", "parameters", "ndx_bytes",
                                                 "lsf_bytes", "kind", "title", "header_items",
                                                 "corners", "index_items", "index_ends_early",
                                                 "points", "damaged_items", "missing_points",
                                                 "status"}));
}

// A count of one is singular, and --items, --points and --sha256 add to
// the text.
TEST(CheckCommand, TextFormsAndOptions) {
  TempDir dir;
  DorvaDatabase one('C');
  one.corners = {{{0, 0}, {100, 0}, {100, 50}, {0, 50}}};
  one.AddItem(5, 1, {{10, 10}, {1e6, 20}});  // its second point far off the map
  one.coordinateBytes = (5 + 1) * 8;         // and not held
  one.Write(dir / "ONE");
  const Result r = Check(dir, "--items --points ONE");
  EXPECT_EQ(r.out,
            "ONE: Cartesian, ItemCount 1, 1 item record in the index, 1 point, 1 damaged item, "
            "1 missing point, 0 implausible points: damaged\n"
            "  item 1 holds 1 of its 2 points\n");
  one.coordinateBytes.reset();
  one.Write(dir / "ONE");
  EXPECT_NE(Check(dir, "--points ONE").out.find(", 1 implausible point: clean\n"),
            std::string::npos);

  // SHA-256 of each file, also of a database that cannot be read.
  WriteFileBytes(dir / "ABC.NDX", "abc");
  WriteFileBytes(dir / "ABC.LSF", "");
  const Result digest = Check(dir, "--sha256 ABC");
  EXPECT_EQ(digest.status, 1);
  EXPECT_EQ(digest.out,
            "ABC: unreadable: ABC.NDX: the index file ends before its header\n"
            "  sha256 ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad  ABC.NDX\n"
            "  sha256 e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855  ABC.LSF\n");
  const Json json = Check(dir, "--json --sha256 ABC").Objects()[0];
  EXPECT_EQ(json["ndx_sha256"], "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(json["ndx_bytes"], 3);
  EXPECT_EQ(json["lsf_bytes"], 0);
  EXPECT_TRUE(json["kind"].is_null());
}

TEST(CheckCommand, KindOfAnIndexThatDoesNotSayIt) {
  TempDir dir;
  DorvaDatabase db = Map();
  db.kindLetter = 'c';  // not a kind: only "G" and "C" say one
  db.geodeticLayout = false;
  db.Write(dir / "LOWER");
  const Result without = Check(dir, "--json LOWER");
  EXPECT_EQ(without.status, 1);
  const Json unread = without.Objects()[0];
  EXPECT_TRUE(unread["kind"].is_null());
  EXPECT_EQ(unread["header_items"], 3);  // read before the kind was wanted
  EXPECT_NE(unread["reason"].get<std::string>().find("give --kind G or --kind C"),
            std::string::npos);
  const Result with = Check(dir, "--kind c LOWER");
  EXPECT_EQ(with.status, 0) << with.err;
  EXPECT_EQ(with.out, "LOWER: " + kMapLine + "\n");
}

}  // namespace
