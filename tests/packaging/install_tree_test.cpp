/*
 * Checks the folder that `cmake --install` makes from this build. It covers the folder's file
 * list, which programs are executable, icon sizes read from the PNG headers, that the programs
 * carry no library search path and resolve every library, and that a moved copy still runs. It
 * also checks that the TGZ package unpacks into one folder holding the same files. Each
 * InstallTreeTest installs afresh in SetUp into a scratch folder whose name has a space.
 */
#include "tests/common/temp_dir.h"
#include "tests/packaging/command.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <utility>

namespace tavrel {

namespace fs = std::filesystem;

namespace {

// Width and height from the IHDR chunk that opens every PNG file.
std::pair<int, int> PngSize(const fs::path &file)
{
    // After the 8-byte signature come the IHDR length and type, so width sits big-endian at byte
    // 16 and height at byte 20; bytes 00 00 00 30 give 48.
    std::ifstream in(file, std::ios::binary);
    // Zeroed first, so a missing or short file reads as a size of 0 by 0.
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char *>(header), sizeof header);
    const auto number = [&](int at) {
        return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
    };
    return {number(16), number(20)};
}

bool Executable(const fs::path &file)
{
    // Only the owner's execute bit is looked at.
    return (fs::status(file).permissions() & fs::perms::owner_exec) != fs::perms::none;
}

// `cmake --install` of this build into a scratch folder.
class InstallTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const CommandResult result = InstallBuild(folder_);
        ASSERT_EQ(result.status, 0) << result.output;
    }

    TempDir scratch_;
    const fs::path folder_ = scratch_.Path() / "program folder";
};

TEST_F(InstallTreeTest, HoldsTheProgramsDocumentsAndDesktopFiles)
{
    EXPECT_EQ(FilesOf(folder_), InstalledFiles());
    for (const char *program :
         {"bin/tavrel", "bin/tavrel-cli", "bin/tavrel-make-demo", "install-desktop"}) {
        EXPECT_TRUE(Executable(folder_ / program)) << program;
    }
}

TEST_F(InstallTreeTest, IconsAreDrawnAtTheSizesTheirFoldersName)
{
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const fs::path icon = folder_ / "share/icons/hicolor" / name / "apps/tavrel.png";
        EXPECT_EQ(PngSize(icon), std::make_pair(size, size)) << name;
    }
}

TEST_F(InstallTreeTest, ProgramsFindNoLibraryThroughTheBuild)
{
    for (const char *program : {"bin/tavrel", "bin/tavrel-cli", "bin/tavrel-make-demo"}) {
        // readelf -d lists the dynamic section, and "PATH" matches both RPATH and RUNPATH entries,
        // so neither may point the programs at build folders.
        const CommandResult dynamic = RunCommand("readelf -d " + Quoted(folder_ / program));
        ASSERT_EQ(dynamic.status, 0) << dynamic.output;
        EXPECT_EQ(dynamic.output.find("PATH"), std::string::npos) << program << dynamic.output;
        // ldd prints "not found" for each library it cannot resolve.
        const CommandResult libraries = RunCommand("ldd " + Quoted(folder_ / program));
        EXPECT_EQ(libraries.output.find("not found"), std::string::npos)
            << program << libraries.output;
    }
}

TEST_F(InstallTreeTest, CopiedFolderRunsWithItsSettingsBesideTheEditor)
{
    const fs::path copy = scratch_.Path() / "moved elsewhere";
    const fs::path working = scratch_.Path() / "working folder";
    fs::copy(folder_, copy, fs::copy_options::recursive);
    fs::create_directory(working);

    EXPECT_TRUE(EditorKeepsSettingsBesideItself(copy, working));
    // The settings must land in the copy, never in the folder it was copied from.
    EXPECT_FALSE(fs::exists(folder_ / "bin/tavrel.cvn")) << "the original stays untouched";
    const CommandResult cli = RunCommand(Quoted(copy / "bin/tavrel-cli") + " --help");
    EXPECT_EQ(cli.status, 0) << cli.output;
}

TEST(TarballTest, UnpacksIntoOneFolderThatRuns)
{
    TempDir scratch;
    const fs::path packages = scratch.Path() / "packages";
    const CommandResult pack =
        RunCommand(CPackCommand() + " -G TGZ --config " +
                   Quoted(BinaryDir() / "CPackConfig.cmake") + " -B " + Quoted(packages));
    ASSERT_EQ(pack.status, 0) << pack.output;
    fs::path tarball;
    // Takes a .tar.gz from the packages folder; if CPack wrote none, the ASSERT below stops the
    // test.
    for (const auto &entry : fs::directory_iterator(packages)) {
        if (entry.path().string().ends_with(".tar.gz"))
            tarball = entry.path();
    }
    ASSERT_FALSE(tarball.empty()) << pack.output;

    const fs::path unpacked = scratch.Path() / "unpacked here";
    fs::create_directory(unpacked);
    const CommandResult untar =
        RunCommand("tar -xzf " + Quoted(tarball) + " -C " + Quoted(unpacked));
    ASSERT_EQ(untar.status, 0) << untar.output;
    // The expected top folder is the tarball's name without ".tar.gz", so "x.tar.gz" must unpack
    // into exactly one folder named "x".
    const std::string top = tarball.filename().string().substr(
        0, tarball.filename().string().size() - std::string(".tar.gz").size());
    std::set<std::string> topLevel;
    for (const auto &entry : fs::directory_iterator(unpacked))
        topLevel.insert(entry.path().filename().string());
    EXPECT_EQ(topLevel, std::set<std::string>{top});
    EXPECT_EQ(FilesOf(unpacked / top), InstalledFiles());
    EXPECT_TRUE(Executable(unpacked / top / "bin/tavrel"));
    // The working folder is the scratch folder, outside the unpacked tree, so settings beside the
    // editor cannot come from the working folder.
    EXPECT_TRUE(EditorKeepsSettingsBesideItself(unpacked / top, scratch.Path()));
}

} // namespace

} // namespace tavrel
