// The bash completion and the manual page of tavrel-cli against the program's
// own help: a command, option or field that the program has and they lack (or
// the other way round) fails here.
#include "tests/common/temp_dir.h"
#include "tests/packaging/command.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace tavrel {

namespace fs = std::filesystem;

namespace {

const fs::path kBashCompletion = "/usr/share/bash-completion/bash_completion";

std::string Help(const std::string &command)
{
    const CommandResult result =
        RunCommand(Quoted(BinaryDir() / "bin/tavrel-cli") + " " + command + " --help");
    EXPECT_EQ(result.status, 0) << result.output;
    return result.output;
}

// Every match of the first group of pattern in text.
std::set<std::string> Matches(const std::string &text, const std::string &pattern)
{
    std::set<std::string> found;
    const std::regex expression(pattern, std::regex::multiline);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), expression);
         it != std::sregex_iterator(); ++it) {
        found.insert((*it)[1]);
    }
    return found;
}

// The commands of the "Subcommands:" list of the main help.
std::set<std::string> Commands()
{
    const std::string help = Help("");
    const auto start = help.find("Subcommands:\n");
    EXPECT_NE(start, std::string::npos) << help;
    const std::string list = help.substr(start, help.find("\n\n", start) - start);
    return Matches(list, R"(^  ([a-z]+) )");
}

// The options a command's help lists, --help among them.
std::set<std::string> Options(const std::string &command)
{
    return Matches(Help(command), R"(^  (?:-h,)?(--[a-z-]+))");
}

// The fields of set, as its help lists them: "item0-3" stands for item0 to
// item3, "item0-3_equipped" for item0_equipped to item3_equipped.
std::set<std::string> SetFields()
{
    const std::string help = Help("set");
    const std::smatch match = [&help] {
        std::smatch m;
        std::regex_search(help, m, std::regex(R"(\n +(name, [^\n]*))"));
        return m;
    }();
    EXPECT_FALSE(match.empty()) << help;
    std::set<std::string> fields;
    const std::regex range(R"(([a-z]+)(\d+)-(\d+)(.*))");
    std::istringstream list(match[1].str());
    for (std::string field; std::getline(list >> std::ws, field, ',');) {
        std::smatch parts;
        if (!std::regex_match(field, parts, range)) {
            fields.insert(field);
            continue;
        }
        for (int i = std::stoi(parts[2]); i <= std::stoi(parts[3]); ++i)
            fields.insert(parts[1].str() + std::to_string(i) + parts[4].str());
    }
    return fields;
}

class CompletionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!fs::exists(kBashCompletion))
            GTEST_SKIP() << "bash-completion is not installed";
        std::ofstream(folder_.Path() / "slot.gs0");
        std::ofstream(folder_.Path() / "slot.gs1");
        fs::create_directory(folder_.Path() / "saves");
    }

    // What bash offers for the word at the end of the line, which follows the
    // program's name, typed in a folder holding slot.gs0, slot.gs1 and saves/.
    std::set<std::string> Complete(const std::vector<std::string> &words) const
    {
        std::string script =
            "source " + Quoted(kBashCompletion) + " && source " +
            Quoted(SourceDir() / "packaging/tavrel-cli.bash") + " && cd " + Quoted(folder_.Path()) +
            " || exit 1; compopt() { :; }; COMP_WORDS=(tavrel-cli \"$@\");"
            " COMP_CWORD=$#; COMP_LINE=\"${COMP_WORDS[*]}\"; COMP_POINT=${#COMP_LINE};"
            " _tavrel_cli tavrel-cli \"${COMP_WORDS[-1]}\" \"${COMP_WORDS[-2]}\";"
            " printf '%s\\n' \"${COMPREPLY[@]}\"";
        std::string command = "bash --norc --noprofile -c " + Quoted(script) + " completion";
        for (const std::string &word : words) {
            command += ' ';
            command += Quoted(word);
        }
        const CommandResult result = RunCommand(command);
        EXPECT_EQ(result.status, 0) << result.output;
        std::set<std::string> offered;
        std::istringstream lines(result.output);
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty())
                offered.insert(line);
        }
        return offered;
    }

    TempDir folder_;
};

TEST_F(CompletionTest, OffersTheCommandsOfTheHelp)
{
    std::set<std::string> expected = Commands();
    EXPECT_GE(expected.size(), 10u);
    expected.insert({"--help", "--version"});
    EXPECT_EQ(Complete({""}), expected);
}

TEST_F(CompletionTest, OffersTheOptionsOfEachCommandsHelp)
{
    for (const std::string &command : Commands()) {
        SCOPED_TRACE(command);
        EXPECT_EQ(Complete({command, "--"}), Options(command));
        // Options come after the file too.
        EXPECT_EQ(Complete({command, "slot.gs0", "--"}), Options(command));
    }
}

TEST_F(CompletionTest, OffersTheFieldsOfSetAfterFileAndCharacter)
{
    std::set<std::string> expected;
    for (const std::string &field : SetFields())
        expected.insert(field + "=");
    EXPECT_GE(expected.size(), 100u);
    EXPECT_EQ(Complete({"set", "slot.gs0", "BOWIE", ""}), expected);
    EXPECT_EQ(Complete({"set", "--game", "sf1", "slot.gs0", "0", "hp_max=9", "hp_"}),
              (std::set<std::string>{"hp_max=", "hp_now="}));
}

TEST_F(CompletionTest, OffersValuesAndFileNamesWhereTheyGo)
{
    struct Case
    {
        std::vector<std::string> words;
        std::set<std::string> offered;
    };
    const std::set<std::string> files{"slot.gs0", "slot.gs1", "saves"};
    const Case cases[] = {
        {{"show", "--game", ""}, {"sf2", "sf1"}},
        {{"heal", "--game=s"}, {"sf2", "sf1"}},
        {{"show", "--slot", ""}, {"1", "2", "3"}},
        {{"show", "--offset", ""}, {}},
        {{"show", "--name", "B"}, {}},
        {{"show", ""}, files},
        {{"show", "--game", "sf1", "slot.gs"}, {"slot.gs0", "slot.gs1"}},
        {{"all", "slot.gs0", "--dry-run", "slot.gs"}, {"slot.gs0", "slot.gs1"}},
        {{"find", "slot.gs0", ""}, {}},
        {{"set", "slot.gs0", ""}, {}},
        {{"restore", "slot.gs0", ""}, {}},
        {{"offsets", ""}, {}},
        {{"nonsense", ""}, {}},
    };
    for (const Case &c : cases) {
        std::string line;
        for (const std::string &word : c.words)
            line += " " + word;
        SCOPED_TRACE("tavrel-cli" + line);
        EXPECT_EQ(Complete(c.words), c.offered);
    }
}

// The page is made from the program's help: each command has its part, with
// its options and examples, beside what the help does not say.
TEST(ManPageTest, HoldsEveryCommandWithItsOptions)
{
    if (RunCommand("command -v man").status != 0)
        GTEST_SKIP() << "man is not installed";
    const CommandResult page =
        RunCommand("MANWIDTH=200 man -l " + Quoted(BinaryDir() / "man/tavrel-cli.1.gz"));
    ASSERT_EQ(page.status, 0) << page.output;
    for (const char *section : {"SYNOPSIS", "OPTIONS", "FILES", "EXIT STATUS", "COMMANDS"})
        EXPECT_NE(page.output.find(std::string("\n") + section + "\n"), std::string::npos)
            << section;
    for (const std::string &command : Commands()) {
        const auto start = page.output.find("\n   tavrel-cli " + command + "\n");
        ASSERT_NE(start, std::string::npos) << command << page.output;
        // Up to the next heading, which is indented less than the text.
        std::smatch next;
        const auto from = page.output.cbegin() + static_cast<long>(start) + 1;
        const std::string part =
            std::regex_search(from, page.output.cend(), next, std::regex(R"(\n {0,3}\S)"))
                ? std::string(from, next[0].first)
                : std::string(from, page.output.cend());
        for (const std::string &option : Options(command))
            EXPECT_NE(part.find(option), std::string::npos) << command << " " << option;
        EXPECT_NE(part.find("tavrel-cli " + command + " "), std::string::npos) << command;
    }
}

} // namespace

} // namespace tavrel
