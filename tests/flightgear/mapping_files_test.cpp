// Aircraft mapping files: what a good file gives, every way a file can be wrong
// (each error names the file and the key), and how user folders add to and
// replace the built-in mappings.
#include "mapping_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "packets.h"

namespace {

using namespace host::flightgear;

// An autopilot with a master switch, a string heading mode and an int heading bug.
constexpr const char* kGood = R"({
  "aircraft": "dhc6",
  "description": "Twin Otter (YASim), generic autopilot",
  "engage": {"property": "/autopilot/locks/passive-mode", "type": "bool"},
  "heading-hold": {"property": "/autopilot/locks/heading", "type": "string", "value": "dg-heading-hold"},
  "heading-bug": {"property": "/autopilot/settings/heading-bug-deg[0]", "type": "int"}
})";

// Returns kGood with the first occurrence of from replaced by to. The logic_error makes an edit
// that finds nothing break the test, instead of leaving kGood unchanged to be parsed. For example,
// replacing the quoted dhc6 with 7 makes aircraft a number.
std::string With(const std::string& from, const std::string& to) {
  std::string text = kGood;
  size_t at = text.find(from);
  if (at == std::string::npos) throw std::logic_error("no " + from);
  return text.replace(at, from.size(), to);
}

TEST(MappingFiles, AGoodFileGivesItsProperties) {
  AircraftMapping m = ParseMapping(kGood, "dhc6.json");
  EXPECT_EQ(m.name, "dhc6");
  EXPECT_EQ(m.source, "dhc6.json");
  EXPECT_EQ(m.engageNode, "/autopilot/locks/passive-mode");
  EXPECT_EQ(m.headingNode, "/autopilot/locks/heading");
  EXPECT_EQ(m.headingMode, "dg-heading-hold");
  EXPECT_EQ(m.headingBugNode, "/autopilot/settings/heading-bug-deg[0]");
  // The int type on heading-bug sets headingBugInteger, which makes FormatCommand below write
  // 123.4 as 123.
  EXPECT_TRUE(m.headingBugInteger);
  // The bug goes out as an integer, on the mapped property.
  Command c;
  c.engage = true;
  c.headingLock = "dg-heading-hold";
  c.headingBug = 123.4;
  c.transponder = 7000;
  // Fields run engage, heading lock, heading bug, transponder, then the freeze flag, left 0 here.
  EXPECT_EQ(FormatCommand(c, m), "1,dg-heading-hold,123,7000,0\n");
  // Without engage and heading-bug: no master switch, the usual bug.
  AircraftMapping bare = ParseMapping(
      R"({"aircraft": "x", "heading-hold": {"property": "/ap/hdg", "type": "bool"}})", "x.json");
  // Absent keys take defaults: no engage node, the standard kHeadingBugNode, and the aircraft name
  // as the description.
  EXPECT_EQ(bare.engageNode, "");
  EXPECT_EQ(bare.headingBugNode, kHeadingBugNode);
  EXPECT_EQ(bare.description, "x");
}

// In the size row, 70000 spaces before an empty object keep it valid JSON, so only the 64 KB limit
// can refuse it. In the x and y rows, heading-hold becomes a number or a string and its object
// moves under the new key, which the expected error names.
TEST(MappingFiles, EveryErrorNamesTheFileAndTheKey) {
  struct Case {
    std::string json;
    std::string says;  // after "f.json: "
  };
  // Each row breaks kGood in one place. A comma in the mode text would split the comma-separated
  // command line that carries it; an empty text falls under the same 1 to 64 rule.
  const Case cases[] = {
      {"", "(file): not JSON"},
      {"[1]", "(file): not a JSON object"},
      {std::string(70000, ' ') + "{}", "(file): larger than 64 KB"},
      {With("\"description\"", "\"descripton\""), "descripton: unknown key"},
      {With("\"aircraft\": \"dhc6\",", ""), "aircraft: missing"},
      {With("\"dhc6\"", "7"), "aircraft: not a string"},
      {With("\"dhc6\"", "\"dhc 6\""), "aircraft: 'dhc 6' is not an aircraft name"},
      {With("\"dhc6\"", "\"../c172p\""), "aircraft: '../c172p' is not an aircraft name"},
      {With("Twin Otter", "Twin -- Otter"), "description: '--'"},
      {With("\"heading-hold\"", "\"heading_hold\""), "heading_hold: unknown key"},
      {With("\"heading-hold\": {", "\"heading-hold\": 1, \"x\": {"), "x: unknown key"},
      {With("\"heading-hold\": {", "\"heading-hold\": \"/a\", \"y\": {"), "y: unknown key"},
      {With("\"type\": \"string\"", "\"type\": \"int\""),
       "heading-hold.type: 'int' is not bool or string"},
      {With("\"type\": \"bool\"", "\"type\": \"double\""), "engage.type: 'double' is not bool"},
      {With("\"type\": \"int\"", "\"type\": \"bool\""),
       "heading-bug.type: 'bool' is not double or int"},
      {With(", \"value\": \"dg-heading-hold\"", ""), "heading-hold.value: missing"},
      {With("\"dg-heading-hold\"", "\"a,b\""), "heading-hold.value: 1 to 64"},
      {With("\"dg-heading-hold\"", "\"\""), "heading-hold.value: 1 to 64"},
      {With("\"type\": \"bool\"}", "\"type\": \"bool\", \"value\": \"on\"}"),
       "engage.value: only a string property has a value"},
      {With("\"/autopilot/locks/passive-mode\"", "\"autopilot/locks\""),
       "engage.property: 'autopilot/locks' is not a FlightGear property path"},
      {With("\"/autopilot/locks/passive-mode\"", "\"/a/<b>\""), "engage.property: '/a/<b>'"},
      {With("\"/autopilot/locks/passive-mode\"", "\"/a//b\""), "engage.property: '/a//b'"},
      {With("\"/autopilot/locks/passive-mode\"", "\"/a,b\""), "engage.property: '/a,b'"},
      {With("\"property\": \"/autopilot/locks/passive-mode\", ", ""), "engage.property: missing"},
      {With("\"/autopilot/locks/passive-mode\"", "\"/autopilot/locks/heading\""),
       "engage.property: the same property as heading-hold"},
      {With("\"/autopilot/settings/heading-bug-deg[0]\"", "\"/autopilot/locks/heading\""),
       "heading-bug.property: the same property"},
  };
  for (const Case& c : cases) {
    try {
      ParseMapping(c.json, "f.json");
      // Reaching this line means a broken file was accepted; 200 characters are enough to tell
      // rows apart, the size row being 70000 bytes long.
      ADD_FAILURE() << "taken: " << c.json.substr(0, 200);
    } catch (const std::runtime_error& e) {
      // rfind from position 0 matches only at the start, so the message must begin with the file
      // name, a colon and the expected text, which may stop short of the full wording.
      EXPECT_EQ(std::string(e.what()).rfind("f.json: " + c.says, 0), 0u)
          << e.what() << "\n  wanted: " << c.says;
    }
  }
  // Without heading-hold there is nothing to couple to: not a mapping.
  EXPECT_THROW(ParseMapping(R"({"aircraft": "x"})", "f.json"), std::runtime_error);
}

class MappingFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name joins the process id and the test's name so separate runs and tests get
    // separate folders; removing it first clears anything left by an earlier run.
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("mappings-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "a");
    std::filesystem::create_directories(dir_ / "b");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  void Write(const std::string& name, const std::string& text) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before any load reads it.
    std::ofstream(dir_ / name) << text;
  }
  std::string Folder(const char* name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

TEST_F(MappingFolders, FilesAddAircraftAndReplaceBuiltInOnes) {
  Write("a/dhc6.json", kGood);
  Write("a/notes.txt", "not read");
  Write("b/c172p.json",
        R"({"aircraft": "c172p", "heading-hold": {"property": "/my/hdg", "type": "bool"}})");
  // Folder none does not exist, and the load still succeeds with it listed.
  std::vector<AircraftMapping> all = LoadMappings({Folder("a"), Folder("b"), Folder("none")});
  // Built-ins plus one: one of the two JSON files adds an aircraft and the other replaces a
  // built-in, while notes.txt adds nothing.
  ASSERT_EQ(all.size(), BuiltInMappings().size() + 1);
  EXPECT_EQ(FindAircraft(all, "c172p")->headingNode, "/my/hdg");
  // source is the folder joined with the file name, or "built in" for a mapping no file replaced.
  EXPECT_EQ(FindAircraft(all, "dhc6")->source, Folder("a") + "/dhc6.json");
  EXPECT_EQ(FindAircraft(all, "generic")->source, "built in");
  // An aircraft no file maps is flown for data only.
  EXPECT_FALSE(MappingFor(all, "ufo").HasAutopilot());
}

TEST_F(MappingFolders, TwoFilesForOneAircraftOrABadFileStopTheLoad) {
  Write("a/one.json", kGood);
  Write("b/two.json", kGood);
  try {
    LoadMappings({Folder("a"), Folder("b")});
    FAIL() << "two mappings of dhc6 taken";
  } catch (const std::runtime_error& e) {
    // The error belongs to the second file found, two.json, and also names one.json, where dhc6
    // was mapped first.
    EXPECT_NE(std::string(e.what()).find("two.json: aircraft: 'dhc6' is mapped in"),
              std::string::npos)
        << e.what();
    EXPECT_NE(std::string(e.what()).find("one.json"), std::string::npos) << e.what();
  }
  // With two.json now an unclosed brace and only folder b loaded, there is no duplicate, so the
  // refusal comes from the bad file alone.
  Write("b/two.json", "{");
  EXPECT_THROW(LoadMappings({Folder("b")}), std::runtime_error);
}

// A folder that is there but cannot be listed stops the load with its name, instead
// of flying the pilot's aircraft with no autopilot as if the folder were empty. A
// loop of links fails to list for every user, root too.
TEST_F(MappingFolders, AFolderThatCannotBeListedIsSaid) {
  // A link pointing at itself: the path exists but cannot be listed.
  std::filesystem::create_symlink(dir_ / "loop", dir_ / "loop");
  try {
    LoadMappings({Folder("a"), Folder("loop")});
    FAIL() << "a folder that cannot be listed was taken for an empty one";
  } catch (const std::runtime_error& e) {
    // The message must contain the folder's path followed by ": cannot be listed: ".
    EXPECT_NE(std::string(e.what()).find(Folder("loop") + ": cannot be listed: "),
              std::string::npos)
        << e.what();
  }
}

}  // namespace
