// An emulator that saves in place between a replace's last check and its
// rename writes into the file the rename takes off the path. Its save must
// not go with it: it is put back, or kept beside the file, and the replace
// reports that it did not take place. The race is forced through the seam.
#include "io/replace_file.h"
#include "io/version_check.h"
#include "tests/common/temp_dir.h"
#include "tests/io/racing_file_system.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace tavrel {

namespace {

const std::vector<std::uint8_t> kRead(4000, 1);     // the file as the editor read it
const std::vector<std::uint8_t> kEdited(4000, 2);   // what the editor saves
const std::vector<std::uint8_t> kEmulator(5000, 3); // what the emulator saves meanwhile

class RenameRaceTest : public ::testing::Test
{
protected:
    RenameRaceTest() { dir.Write("slot.gs0", kRead); }

    std::string Path() const { return dir.File("slot.gs0"); }

    // The file as it was read, with its content hash as the editor keeps it.
    FileVersion Read()
    {
        const FileStamp stamp = *DiskFileSystem().StampAt(Path());
        return {.stamp = stamp, .content = ContentHash(kRead)};
    }

    TempDir dir;
};

TEST_F(RenameRaceTest, TheEmulatorsSaveIsPutBackAndTheReplaceSaysTheFileChanged)
{
    struct Case
    {
        std::string what;
        RacingFileSystem::Race race;
    };
    std::vector<std::uint8_t> same_length(kRead.size(), 4);
    const Case cases[] = {
        {"a save of another length", {.bytes = kEmulator}},
        {"the same length and time", {.bytes = same_length, .keeps_time = true}},
        {"still writing at the rename", {.bytes = kEmulator, .pauses_at_half = true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dir.Write("slot.gs0", kRead);
        RacingFileSystem files(Path(), c.race);
        const FileResult result = ReplaceFile(files, Path(), kEdited, Read());
        ASSERT_TRUE(files.Raced());
        EXPECT_TRUE(result.changed()) << result.Reason();
        EXPECT_EQ(dir.Read("slot.gs0"), c.race.bytes);
        EXPECT_EQ(dir.Names(), std::set<std::string>{"slot.gs0"});
    }
}

TEST_F(RenameRaceTest, WhatCannotBePutBackIsKeptBesideTheFile)
{
    RacingFileSystem files(Path(), {.bytes = kEmulator, .refuses_put_back = true});
    const FileResult result = ReplaceFile(files, Path(), kEdited, Read());
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.Reason(), "another program wrote it while it was being saved; what it wrote "
                               "is kept in '" +
                                   Path() + ".newer'");
    EXPECT_EQ(dir.Read("slot.gs0"), kEdited);
    EXPECT_EQ(dir.Read("slot.gs0.newer"), kEmulator);
}

// Nothing wrote meanwhile: the held old file changes nothing.
TEST_F(RenameRaceTest, AFileNobodyWroteIsReplaced)
{
    RacingFileSystem files(dir.File("other.gs0"), {.bytes = kEmulator});
    const FileResult result = ReplaceFile(files, Path(), kEdited, Read());
    EXPECT_TRUE(result.ok()) << result.Reason();
    EXPECT_EQ(dir.Read("slot.gs0"), kEdited);
    EXPECT_EQ(dir.Names(), std::set<std::string>{"slot.gs0"});
}

} // namespace

} // namespace tavrel
