/*
 * Checks file lookup against real files in a temporary tree that is built anew for each test. The
 * fixture makes the tree, enters its work folder and clears the test variables; a table then
 * drives `findFile` through names, search paths and variable references, and separate tests cover
 * `resolveInDirectory`, `fileExists` and long paths. Tables are written with marks such as {work},
 * which `expand` turns into real folders while the test runs. The current directory and the
 * environment belong to the whole process, so these tests cannot run side by side in one process.
 */
#include "files/find_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Every test runs inside its own temporary tree, with <root>/work as the current directory:
//   work/ scene1.scn box.tif noext
//         $TEXTURES$/ wood.tif box.tif box.TIF     $MODULES$/m.dll   $SHADERS/s.sdr
//         $SHADERS$/t.sdr   x/ c.geo noext lonely   y/ c.geo d.geo   models/a.geo
//   u/models/b.geo   maps/box.tif
const char* const kTreeFiles[] = {
    "work/scene1.scn",
    "work/box.tif",
    "work/noext",
    "work/$TEXTURES$/wood.tif",
    "work/$TEXTURES$/box.tif",
    "work/$TEXTURES$/box.TIF",
    "work/$MODULES$/m.dll",
    "work/$SHADERS/s.sdr",
    "work/$SHADERS$/t.sdr",
    "work/x/c.geo",
    "work/x/noext",
    "work/x/lonely",
    "work/y/c.geo",
    "work/y/d.geo",
    "work/models/a.geo",
    "u/models/b.geo",
    "maps/box.tif",
};

// Cleared before and after each test, so that neither the developer's shell nor an earlier test
// decides a result. A variable used by a new case belongs here too. KT_UNSET is listed but never
// set, which its cases rely on.
const char* const kTestVariables[] = {"KT_HOME", "KT_OUTER", "KT_UNSET", "KT_EMPTY",
                                      "KT_LOOP", "KT_A",     "KT_B",     "KT_GROW"};

void touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

class FindFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kestrel-findfile-XXXXXX").string();
        // mkdtemp writes the unique name over the X's in place, so `pattern` has to be writable
        // and holds the real folder from here on.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        work = root + "/work";
        for (const char* file : kTreeFiles)
            touch(fs::path(root) / file);
        // Taken before the change of directory, because `TearDown` has to go back there.
        previous = fs::current_path();
        fs::current_path(work);
        for (const char* variable : kTestVariables)
            unsetenv(variable);
    }

    void TearDown() override {
        for (const char* variable : kTestVariables)
            unsetenv(variable);
        // Leave the tree before deleting it: the current directory is still inside it at this
        // point.
        fs::current_path(previous);
        fs::remove_all(root);
    }

    // Replaces {root} and {work} by the tree's absolute folders, and {work-rel} by the work
    // folder without its leading '/'.
    std::string expand(std::string text) const {
        // With root = /tmp/k, {work-rel}/y/c.geo becomes tmp/k/work/y/c.geo. Joined to "/" that
        // names a file that exists, so a search that took an empty entry for the root would find
        // it, and the cases expecting nothing would fail.
        const std::pair<std::string, std::string> marks[] = {
            {"{root}", root}, {"{work}", work}, {"{work-rel}", work.substr(1)}};
        // Each mark is replaced until none is left, so a folder whose own path contained the mark
        // would keep this loop going forever. The closing brace is part of the mark, which keeps
        // {work} from matching inside {work-rel}.
        for (const auto& [mark, value] : marks)
            for (size_t at; (at = text.find(mark)) != std::string::npos;)
                text.replace(at, mark.size(), value);
        return text;
    }

    std::string root;
    std::string work;
    fs::path previous;
};

// One lookup and its answer. Names, search paths, variable values and the expected path all pass
// through `expand`; the extension is handed over as it stands.
struct FindCase {
    const char* label;
    const char* name;
    const char* extension;
    // nullptr and "" are different requests: with nullptr the built-in table picks directories by
    // extension, with "" only the name itself is tried.
    const char* searchPath;
    std::vector<std::pair<const char*, const char*>> environment;
    const char* expected; // nullptr: not found
};

// Files are placed so that a wrong rule gives a different answer. c.geo lies in both x and y, so
// the result shows which directory won: for "x&KT_A&;y" an answer from x would mean the circular
// reference was dropped but the rest of its directory kept. Likewise $TEXTURES$/box.TIF exists, so
// finding nothing for box.TIF comes from the table's comparison of extensions, not from a lack of
// the file.
const FindCase kFindCases[] = {
    {"scene file in the current directory comes back as given",
     "scene1.scn",
     nullptr,
     nullptr,
     {},
     "scene1.scn"},
    {"extension is appended after a dot", "scene1", "scn", nullptr, {}, "scene1.scn"},
    {"table row tries the current directory first, as an absolute path",
     "box.tif",
     nullptr,
     nullptr,
     {},
     "{work}/box.tif"},
    {"table row's $TEXTURES$ is a literal folder",
     "wood.tif",
     nullptr,
     nullptr,
     {},
     "{work}/$TEXTURES$/wood.tif"},
    {"table extension comparison is case-sensitive", "box.TIF", nullptr, nullptr, {}, nullptr},
    {"dll row ends with $MODULES$", "m.dll", nullptr, nullptr, {}, "{work}/$MODULES$/m.dll"},
    {"sdr row names $SHADERS without a closing $",
     "s.sdr",
     nullptr,
     nullptr,
     {},
     "{work}/$SHADERS/s.sdr"},
    {"sdr row does not look in $SHADERS$", "t.sdr", nullptr, nullptr, {}, nullptr},
    {"table key starts at the first dot of the whole name",
     "../maps/box.tif",
     nullptr,
     nullptr,
     {},
     "../maps/box.tif"},
    {"backslashes are directory separators",
     "..\\maps\\box.tif",
     nullptr,
     nullptr,
     {},
     "../maps/box.tif"},
    {"name without a dot is only tried as given", "noext", nullptr, "x", {}, "noext"},
    {"name without a dot is not searched for", "lonely", nullptr, "x", {}, nullptr},
    {"empty search path tries only the name", "box.tif", nullptr, "", {}, "box.tif"},
    {"empty search path consults no table either", "wood.tif", nullptr, "", {}, nullptr},
    {"directories are tried left to right", "c.geo", nullptr, "y;x", {}, "{work}/y/c.geo"},
    {"a later directory is reached", "d.geo", nullptr, "x;y", {}, "{work}/y/d.geo"},
    {"trailing ; ends the list", "c.geo", nullptr, "x;", {}, "{work}/x/c.geo"},
    {"name as given comes after the directories", "scene1.scn", nullptr, "x;", {}, "scene1.scn"},
    {"empty entries are skipped", "c.geo", nullptr, ";;y;", {}, "{work}/y/c.geo"},
    {"empty entries do not stand for the root", "{work-rel}/y/c.geo", nullptr, ";;", {}, nullptr},
    {"an unset reference alone does not stand for the root",
     "{work-rel}/y/c.geo",
     nullptr,
     "&KT_UNSET&",
     {},
     nullptr},
    {"an empty value alone does not stand for the root",
     "{work-rel}/y/c.geo",
     nullptr,
     "&KT_EMPTY&",
     {{"KT_EMPTY", ""}},
     nullptr},
    {"reference followed by a separator",
     "b.geo",
     nullptr,
     "&KT_HOME&/models",
     {{"KT_HOME", "{root}/u"}},
     "{root}/u/models/b.geo"},
    {"reference followed directly by text gets a separator",
     "b.geo",
     nullptr,
     "&KT_HOME&models",
     {{"KT_HOME", "{root}/u"}},
     "{root}/u/models/b.geo"},
    {"value with a trailing separator is not doubled",
     "b.geo",
     nullptr,
     "&KT_HOME&\\models",
     {{"KT_HOME", "{root}\\u\\"}},
     "{root}/u/models/b.geo"},
    {"reference ending the directory",
     "b.geo",
     nullptr,
     "&KT_HOME&",
     {{"KT_HOME", "{root}/u/models"}},
     "{root}/u/models/b.geo"},
    {"references inside values expand too",
     "b.geo",
     nullptr,
     "&KT_OUTER&",
     {{"KT_OUTER", "&KT_HOME&models"}, {"KT_HOME", "{root}/u"}},
     "{root}/u/models/b.geo"},
    {"unset variable expands to nothing",
     "a.geo",
     nullptr,
     "&KT_UNSET&models",
     {},
     "{work}/models/a.geo"},
    {"self-referring variable skips its directory",
     "c.geo",
     nullptr,
     "&KT_LOOP&;y",
     {{"KT_LOOP", "&KT_LOOP&"}},
     "{work}/y/c.geo"},
    {"mutually referring variables skip their directory",
     "c.geo",
     nullptr,
     "x&KT_A&;y",
     {{"KT_A", "&KT_B&"}, {"KT_B", "&KT_A&"}},
     "{work}/y/c.geo"},
    {"growing self-reference skips its directory",
     "c.geo",
     nullptr,
     "&KT_GROW&;y",
     {{"KT_GROW", "&KT_GROW&&KT_GROW&"}},
     "{work}/y/c.geo"},
    {"absolute directory is used as written",
     "c.geo",
     nullptr,
     "{work}/x/../y",
     {},
     "{work}/x/../y/c.geo"},
    {"relative directory resolves . and .. textually",
     "c.geo",
     nullptr,
     "./x/../y",
     {},
     "{work}/y/c.geo"},
    {"relative directory may climb out of the current one",
     "b.geo",
     nullptr,
     "../u/models",
     {},
     "{root}/u/models/b.geo"},
};

TEST_F(FindFileTest, FindsAlongSearchPaths) {
    for (const FindCase& c : kFindCases) {
        SCOPED_TRACE(c.label);
        for (const auto& [variable, value] : c.environment)
            setenv(variable, expand(value).c_str(), 1);
        // A std::string cannot stand for nullptr, so the null case is decided again at the call;
        // passing the empty string instead would turn a table search into a lookup of the bare
        // name.
        std::string searchPath = c.searchPath ? expand(c.searchPath) : "";
        std::optional<std::string> found =
            findFile(expand(c.name), c.extension, c.searchPath ? searchPath.c_str() : nullptr);
        // EXPECT rather than ASSERT, so that a failing case still reaches the loop that unsets its
        // variables and the remaining cases run.
        if (c.expected)
            EXPECT_EQ(found, std::optional<std::string>(expand(c.expected)));
        else
            EXPECT_EQ(found, std::nullopt);
        for (const auto& [variable, value] : c.environment)
            unsetenv(variable);
    }
}

// The answer is worked out from text alone: /data/a.geo is expected although the tree has no such
// file. Both kinds of slash count, an empty directory means the current one, and climbing above
// the root stays at the root.
TEST_F(FindFileTest, ResolvesInDirectory) {
    setenv("KT_LOOP", "&KT_LOOP&", 1);
    const std::pair<const char*, const char*> cases[] = {
        {"models", "{work}/models/a.geo"},
        {"models/", "{work}/models/a.geo"},
        {"models\\", "{work}/models/a.geo"},
        {"/data", "/data/a.geo"},
        {"\\data", "/data/a.geo"},
        {"", "{work}/a.geo"},
        {"../../../../../../../../../../../../../../../..", "/a.geo"},
        {"&KT_UNSET&", "{work}/a.geo"},
#ifndef _WIN32
        {"D:data", "{work}/D:data/a.geo"},
#endif
    };
    for (const auto& [directory, expected] : cases) {
        SCOPED_TRACE(directory);
        EXPECT_EQ(resolveInDirectory("a.geo", directory), expand(expected));
    }
    // A runaway expansion still gives an answer instead of hanging.
    EXPECT_TRUE(resolveInDirectory("a.geo", "&KT_LOOP&").ends_with("/a.geo"));
}

// Folders count as existing, relative names start from the work folder, and an empty name does not
// exist.
TEST_F(FindFileTest, FileExistsTestsFilesAndFolders) {
    EXPECT_TRUE(fileExists("scene1.scn"));
    EXPECT_TRUE(fileExists("x"));
    EXPECT_TRUE(fileExists(work + "/x/c.geo"));
    EXPECT_FALSE(fileExists("missing.geo"));
    EXPECT_FALSE(fileExists(""));
}

// Names and paths far beyond the old fixed working buffers are found like short ones.
TEST_F(FindFileTest, LongPathsWork) {
    // Twelve names of 60 letters and eleven slashes make 731 characters. The length comes from
    // depth because file systems commonly limit a single name to 255.
    std::string deep;
    for (int i = 0; i < 12; ++i)
        deep += (i ? "/" : "") + std::string(60, static_cast<char>('a' + i));
    touch(fs::path(work) / deep / "long.geo");
    ASSERT_GT(deep.size(), 700u);

    // The long path arrives by three routes in turn: as a search directory, inside the name with
    // the extension appended, and as a variable's value. The second has an empty search path, so
    // its answer stays relative, as given.
    EXPECT_EQ(findFile("long.geo", nullptr, deep.c_str()), work + "/" + deep + "/long.geo");
    EXPECT_EQ(findFile(deep + "/long", "geo", ""), deep + "/long.geo");
    setenv("KT_HOME", (work + "/" + deep).c_str(), 1);
    EXPECT_EQ(findFile("long.geo", nullptr, "&KT_HOME&"), work + "/" + deep + "/long.geo");
}

} // namespace
