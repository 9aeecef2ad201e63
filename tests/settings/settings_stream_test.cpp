/*
 * Tests SettingsStream, which reads and writes settings files, using files in a TempDir that each
 * test gets anew. The fixture's ReadAll drains ReadEntry into Report records, so a whole read can
 * be compared at once, and the grammar table pairs file text with the reports it must give. Write
 * tests check the exact bytes, that permission bits carry over, and that a failed or refused write
 * leaves the old file in place with no other file beside it. FileSizeLimit makes a write fail the
 * way a full disk would, by lowering the process's file size limit.
 */
#include "settings/settings_stream.h"

#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <csignal>
#include <ostream>
#include <string>
#include <vector>

namespace tavrel {

namespace {

// One ReadEntry result together with Key, Value and ItemIndex as they were right after it; the
// defaulted == compares all four, so EXPECT_EQ on vectors of these checks whole read sequences.
struct Report
{
    ReadReport code;
    std::string key;
    std::string value;
    int index;

    bool operator==(const Report &) const = default;
};

// GoogleTest calls this to print a Report when an expectation fails; the code prints as its
// integer value.
void PrintTo(const Report &r, std::ostream *os)
{
    *os << "{" << static_cast<int>(r.code) << ", \"" << r.key << "\", \"" << r.value << "\", "
        << r.index << "}";
}

constexpr auto kEnd = ReadReport::ReadEnd;
constexpr auto kEntry = ReadReport::ReadKeyValue;
constexpr auto kItem = ReadReport::ReadListItem;
constexpr auto kBare = ReadReport::ReadBareKey;

// Concatenates text `times` times; zero or a negative count gives an empty string.
std::string Repeat(std::string_view text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

struct GrammarCase
{
    std::string name;
    std::string text;
    // Key and Value come from the stream after each report, so a bare key's expected value is
    // whatever value the stream still holds, as in "bare key leaves the value".
    std::vector<Report> reports; // every report before the first ReadEnd
};

std::vector<GrammarCase> GrammarCases()
{
    // 255 characters is where the reader cuts a line: in the 300-character case, "KEY=" plus 251
    // v's make the first 255, and the remaining 45 v's are read as a separate bare key.
    const std::string a255(255, 'a');
    return {
        {"empty file", "", {}},
        {"comments and empty lines", "* one\r\n\r\n*two\n\n", {}},
        {"entry", "NAME_EN=BOWIE\r\n", {{kEntry, "NAME_EN", "BOWIE", -1}}},
        {"empty value", "KEY=\r\n", {{kEntry, "KEY", "", -1}}},
        {"second equals belongs to value", "A=b=c\r\n", {{kEntry, "A", "b=c", -1}}},
        {"equals before angle is an entry", "A=b<\r\n", {{kEntry, "A", "b<", -1}}},
        {"leading equals", "=word\r\n", {{kEntry, "word", "word", -1}}},
        {"bare keys keep spaces",
         " AUTORECENT\r\nAUTORECENT\r\n   \r\n",
         {{kBare, " AUTORECENT", "", -1}, {kBare, "AUTORECENT", "", -1}, {kBare, "   ", "", -1}}},
        {"bare key leaves the value",
         "K=V\r\nBARE\r\n",
         {{kEntry, "K", "V", -1}, {kBare, "BARE", "V", -1}}},
        {"closing mark outside a list is a bare key", ">\r\n", {{kBare, ">", "", -1}}},
        {"list of three",
         "L<\r\none\r\ntwo\r\nthree\r\n>\r\n",
         {{kItem, "L", "one", 0}, {kItem, "L", "two", 1}, {kItem, "L", "three", 2}}},
        {"text after the list name is ignored", "L<x\r\nitem\r\n>\r\n", {{kItem, "L", "item", 0}}},
        {"list name after the angle", "<L\r\nitem\r\n>\r\n", {{kItem, "L", "item", 0}}},
        {"marks inside a list are items; closing line is lost",
         "L<\r\na=b\r\nc<\r\n===\r\n<<<\r\n*note\r\n\r\nx>y\r\nAFTER\r\n",
         {{kItem, "L", "a=b", 0},
          {kItem, "L", "c<", 1},
          {kItem, "L", "===", 2},
          {kItem, "L", "<<<", 3},
          {kBare, "AFTER", "<<<", -1}}},
        {"unclosed list runs to the end",
         "L<\r\na\r\nK=V\r\n",
         {{kItem, "L", "a", 0}, {kItem, "L", "K=V", 1}}},
        {"empty list then entry",
         "L<\r\n>\r\nK=V\r\nB\r\n",
         {{kItem, "K", "V", -1}, {kBare, "B", "V", -1}}},
        {"empty list then list", "A<\r\n>\r\nB<\r\nb1\r\n>\r\n", {{kItem, "B", "b1", 0}}},
        {"empty list at the end",
         "K=V\r\nL<\r\n>\r\n",
         {{kEntry, "K", "V", -1}, {kItem, "", "", -1}}},
        {"unclosed empty list at the end", "L<\r\n", {{kItem, "", "", -1}}},
        {"a hundred thousand empty lists",
         Repeat("L<\r\n>\r\n", 100000) + "K=V\r\n",
         {{kItem, "K", "V", -1}}},
        {"lines only of marks have no key", "=\r\n===\r\n<<<\r\nK=V\r\n", {{kEntry, "K", "V", -1}}},
        {"LF and CR LF line ends; lone CR is text",
         "A=1\r\nB=2\nC=x\ry\r\nD=4",
         {{kEntry, "A", "1", -1},
          {kEntry, "B", "2", -1},
          {kEntry, "C", "x\ry", -1},
          {kEntry, "D", "4", -1}}},
        {"300 characters read as 255 and 45",
         "KEY=" + std::string(296, 'v') + "\r\n",
         {{kEntry, "KEY", std::string(251, 'v'), -1},
          {kBare, std::string(45, 'v'), std::string(251, 'v'), -1}}},
        {"piece after the cut can be a comment",
         a255 + "*rest\r\nK=V\r\n",
         {{kBare, a255, "", -1}, {kEntry, "K", "V", -1}}},
        {"exactly 255 characters with CR LF",
         a255 + "\r\nNEXT\r\n",
         {{kBare, a255, "", -1}, {kBare, "NEXT", "", -1}}},
        {"exactly 255 characters with LF",
         a255 + "\nNEXT\n",
         {{kBare, a255, "", -1}, {kBare, "NEXT", "", -1}}},
        {"254 characters and a line end",
         std::string(254, 'a') + "\r\nNEXT\r\n",
         {{kBare, std::string(254, 'a'), "", -1}, {kBare, "NEXT", "", -1}}},
    };
}

#ifndef _WIN32
// While alive, the system refuses to grow any file past `bytes`, as a full
// disk would: writes fail instead of raising SIGXFSZ.
class FileSizeLimit
{
public:
    // SIGXFSZ is set to ignored before the limit is lowered, so a write past the limit returns an
    // error instead of killing the test process. Only the soft limit rlim_cur changes; the hard
    // limit is kept.
    explicit FileSizeLimit(rlim_t bytes)
        : old_handler_(std::signal(SIGXFSZ, SIG_IGN))
    {
        getrlimit(RLIMIT_FSIZE, &old_limit_);
        rlimit limit = old_limit_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the limit before the signal handler, so no write runs under the low limit with the
    // default SIGXFSZ action.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_limit_);
        std::signal(SIGXFSZ, old_handler_);
    }

private:
    rlimit old_limit_{};
    void (*old_handler_)(int);
};
#endif

// Sorted so the comparison does not depend on directory iteration order; tests use it to prove a
// failed write left no extra file behind.
std::vector<std::string> FileNames(const std::filesystem::path &dir)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class SettingsStreamTest : public testing::Test
{
protected:
    // Reads the file to its end, returning every report before ReadEnd.
    std::vector<Report> ReadAll()
    {
        std::vector<Report> reports;
        // The first kEnd stops the loop and is not recorded, which matches GrammarCase::reports.
        for (ReadReport code; (code = stream.ReadEntry()) != kEnd;)
            reports.push_back({code, stream.Key(), stream.Value(), stream.ItemIndex()});
        return reports;
    }

    TempDir dir;
    SettingsStream stream;
};

TEST_F(SettingsStreamTest, ReadsTheGrammar)
{
    // One stream is reused for every case, so each OpenForReading must reset what the previous
    // case left, including list state and item index.
    for (const GrammarCase &c : GrammarCases()) {
        SCOPED_TRACE(c.name);
        dir.WriteText("case.cvn", c.text);
        stream.OpenForReading(dir.File("case.cvn"));
        EXPECT_EQ(ReadAll(), c.reports);
        // Reading past the end keeps returning kEnd, and Key and Value are emptied.
        EXPECT_EQ(stream.ReadEntry(), kEnd);
        EXPECT_EQ(stream.Key(), "");
        EXPECT_EQ(stream.Value(), "");
    }
}

TEST_F(SettingsStreamTest, ReadEndLeavesItemIndexAndStaysAtEnd)
{
    dir.WriteText("case.cvn", "L<\r\na\r\nb\r\n");
    stream.OpenForReading(dir.File("case.cvn"));
    ASSERT_EQ(ReadAll().size(), 2u);
    // The list items a and b got indexes 0 and 1; reaching the end leaves the last index, 1, in
    // place.
    EXPECT_EQ(stream.ItemIndex(), 1);
    EXPECT_EQ(stream.ReadEntry(), kEnd);

    // Reopening starts outside any list.
    stream.OpenForReading(dir.File("case.cvn"));
    EXPECT_EQ(stream.ItemIndex(), -1);
}

TEST_F(SettingsStreamTest, CloseEndsReadingAndEmptiesTexts)
{
    dir.WriteText("case.cvn", "A=1\r\nB=2\r\n");
    stream.OpenForReading(dir.File("case.cvn"));
    ASSERT_EQ(stream.ReadEntry(), kEntry);
    stream.Close();
    EXPECT_EQ(stream.Key(), "");
    EXPECT_EQ(stream.Value(), "");
    EXPECT_EQ(stream.ReadEntry(), kEnd);
}

TEST_F(SettingsStreamTest, OpenForReadingCreatesAMissingFileAndKeepsAnExistingOne)
{
    stream.OpenForReading(dir.File("new.cvn"));
    EXPECT_EQ(stream.ReadEntry(), kEnd);
    // Opening a missing file for reading creates it empty.
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "new.cvn"));

    dir.WriteText("old.cvn", "K=V\r\n");
    stream.OpenForReading(dir.File("old.cvn"));
    stream.Close();
    EXPECT_EQ(dir.ReadText("old.cvn"), "K=V\r\n");
}

TEST_F(SettingsStreamTest, UnopenableFileGivesNoReportsAndIgnoresWrites)
{
    // The folder "missing" does not exist, so neither opening for reading nor for writing can
    // create the file.
    const std::string nowhere = dir.File("missing/settings.cvn");
    stream.OpenForReading(nowhere);
    EXPECT_EQ(stream.ReadEntry(), kEnd);

    stream.OpenForWriting(nowhere);
    stream.WriteEntry("K", "V");
    stream.WriteLine("line");
    stream.WriteListPart("L", SettingsStream::ListOpen);
    stream.Close();
    // Not even the folder "missing" may appear: every write after a failed open is dropped.
    EXPECT_TRUE(FileNames(dir.Path()).empty());
}

TEST_F(SettingsStreamTest, FailedWriteLeavesTheOldFile)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no file size limit to stand in for a full disk";
#else
    dir.WriteText("out.cvn", "K=old\r\n");
    {
        // The old file is 7 bytes and fits under 16; the new content, "K=" plus 100 n's plus CR
        // LF, is 104 bytes, so the write fails partway.
        FileSizeLimit full_disk(16);
        stream.OpenForWriting(dir.File("out.cvn"));
        stream.WriteEntry("K", std::string(100, 'n'));
        stream.Close();
    }
    EXPECT_EQ(dir.ReadText("out.cvn"), "K=old\r\n");
    // Checks that no partly written temporary file is left beside the original.
    EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"out.cvn"});
#endif
}

TEST_F(SettingsStreamTest, WriteOverADirectoryLeavesIt)
{
    // A directory in place of the file must survive a write attempt untouched.
    std::filesystem::create_directory(dir.Path() / "out.cvn");
    stream.OpenForWriting(dir.File("out.cvn"));
    stream.WriteEntry("K", "V");
    stream.Close();
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "out.cvn"));
    EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"out.cvn"});
}

// The settings are written the way save states are: the new file takes the
// old one's permission bits, and a file this user may not write keeps its
// content. (Root may write any file, so the second half needs another user.
// Windows keeps no permission bits, only whether a file is read-only.)
TEST_F(SettingsStreamTest, WritingKeepsPermissionsAndNeverReplacesAReadOnlyFile)
{
    namespace fs = std::filesystem;
    dir.WriteText("out.cvn", "K=old\r\n");
    // Owner read and write plus group read, which is 0640; checked below on the replaced file.
    const fs::perms perms = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(dir.Path() / "out.cvn", perms);
    stream.OpenForWriting(dir.File("out.cvn"));
    stream.WriteEntry("K", "new");
    stream.Close();
    EXPECT_EQ(dir.ReadText("out.cvn"), "K=new\r\n");
#ifndef _WIN32
    EXPECT_EQ(fs::status(dir.Path() / "out.cvn").permissions(), perms);

    if (geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
#endif
    // With only owner read, the write must be refused and the previous content "K=new" kept.
    fs::permissions(dir.Path() / "out.cvn", fs::perms::owner_read);
    stream.OpenForWriting(dir.File("out.cvn"));
    stream.WriteEntry("K", "newer");
    stream.Close();
    EXPECT_EQ(dir.ReadText("out.cvn"), "K=new\r\n");
    EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"out.cvn"});
}

TEST_F(SettingsStreamTest, WritersEmitExactBytesWithCrLf)
{
    dir.WriteText("out.cvn", "old content that must go\r\n");
    stream.OpenForWriting(dir.File("out.cvn"));
    // With one argument WriteEntry writes the text as a whole line, so a comment or header goes
    // out unchanged.
    stream.WriteEntry("* header");
    stream.WriteLine("");
    stream.WriteEntry("NAME_EN", "BOWIE");
    stream.WriteEntry("EMPTY", "");
    stream.WriteLine("AUTORECENT");
    stream.WriteListPart("RECENT", SettingsStream::ListOpen);
    stream.WriteListPart("C:\\saves\\a.gs0", SettingsStream::ListItem);
    // ListClose ignores its text and writes only ">".
    stream.WriteListPart("ignored", SettingsStream::ListClose);
    // Part codes other than the three named ones write nothing, as the expected bytes show.
    stream.WriteListPart("nothing", 3);
    stream.WriteListPart("nothing", -1);
    stream.Close();

    EXPECT_EQ(dir.ReadText("out.cvn"), "* header\r\n"
                                       "\r\n"
                                       "NAME_EN=BOWIE\r\n"
                                       "EMPTY=\r\n"
                                       "AUTORECENT\r\n"
                                       "RECENT<\r\n"
                                       "C:\\saves\\a.gs0\r\n"
                                       ">\r\n");
    // The old content is fully replaced, and no second file remains.
    EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"out.cvn"});
}

TEST_F(SettingsStreamTest, WritesReadBack)
{
    stream.OpenForWriting(dir.File("out.cvn"));
    stream.WriteEntry("* header");
    stream.WriteEntry("NAME_EN", "MAX HERO");
    stream.WriteListPart("RECENT", SettingsStream::ListOpen);
    stream.WriteListPart("/home/me/one.gs0", SettingsStream::ListItem);
    stream.WriteListPart("", SettingsStream::ListClose);
    stream.WriteLine("SWITCHCHECK");
    stream.Close();

    stream.OpenForReading(dir.File("out.cvn"));
    // The header comment gives no report, and the bare key after the list still carries the last
    // item as its value.
    EXPECT_EQ(ReadAll(), (std::vector<Report>{{kEntry, "NAME_EN", "MAX HERO", -1},
                                              {kItem, "RECENT", "/home/me/one.gs0", 0},
                                              {kBare, "SWITCHCHECK", "/home/me/one.gs0", -1}}));
}

TEST_F(SettingsStreamTest, ProgramDirectoryIsKeptUntilReplaced)
{
    EXPECT_EQ(stream.ProgramDirectory(), std::nullopt);
    stream.SetProgramDirectory("C:\\Games\\Tavrel");
    // Passing nullopt does not clear a directory already set; opening and closing a file keeps it
    // too.
    stream.SetProgramDirectory(std::nullopt);
    stream.OpenForReading(dir.File("a.cvn"));
    stream.Close();
    EXPECT_EQ(stream.ProgramDirectory(), "C:\\Games\\Tavrel");
}

} // namespace

} // namespace tavrel
