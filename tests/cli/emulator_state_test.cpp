// The built program on a save state that an emulator wrote, as a player runs
// it: the edit lands, and every other byte stays as the emulator left it.
#include "tests/cli/cli_process.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace tavrel {

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadAll(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bytes a dry run lists ("10C84: 00 -> 03"), by offset.
std::map<std::size_t, std::uint8_t> ListedChanges(const std::string &out)
{
    std::map<std::size_t, std::uint8_t> changes;
    for (const std::string &line : Lines(out)) {
        unsigned offset = 0, from = 0, to = 0;
        EXPECT_EQ(std::sscanf(line.c_str(), "%X: %X -> %X", &offset, &from, &to), 3) << line;
        changes[offset] = static_cast<std::uint8_t>(to);
    }
    return changes;
}

// The file lies in a folder whose name is not ASCII, as a player's saves may
// (Windows takes it through its UTF-16 calls); the program is given the path
// as UTF-8.
TEST(EmulatorStateTest, SetChangesTheListedBytesOfABlastEmStateAndNoOther)
{
    TempDir dir;
    const fs::path folder = dir.Path() / fs::path(u8"Spielst\u00e4nde");
    fs::create_directory(folder);
    const fs::path state = folder / "blastem-sf2.gs0";
    fs::copy_file(fs::path(TAVREL_EMULATOR_FILES) / "blastem-sf2.gs0", state);
    const std::vector<std::uint8_t> before = ReadAll(state);
    const std::u8string name = (fs::path(u8"Spielst\u00e4nde") / "blastem-sf2.gs0").u8string();
    const std::vector<std::string> set{"set",         std::string(name.begin(), name.end()),
                                       "0",           "hp_max=321",
                                       "att_base=77", "gold=123456"};

    std::vector<std::string> dry_run = set;
    dry_run.push_back("--dry-run");
    const CliResult listed = RunCli(dry_run, dir.Path());
    ASSERT_EQ(listed.exit_code, 0) << listed.err;
    const std::map<std::size_t, std::uint8_t> changes = ListedChanges(listed.out);
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(ReadAll(state), before);

    const CliResult written = RunCli(set, dir.Path());
    ASSERT_EQ(written.exit_code, 0) << written.err;
    std::vector<std::uint8_t> expected = before;
    for (const auto &[offset, value] : changes) {
        ASSERT_LT(offset, expected.size());
        expected[offset] = value;
    }
    EXPECT_EQ(ReadAll(state), expected);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

    const CliResult shown = RunCli({"show", std::string(name.begin(), name.end())}, dir.Path());
    EXPECT_EQ(shown.exit_code, 0) << shown.err;
    EXPECT_NE(shown.out.find("321"), std::string::npos) << shown.out;
}

} // namespace

} // namespace tavrel
