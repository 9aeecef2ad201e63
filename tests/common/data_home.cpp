// Every test program runs with XDG_DATA_HOME in a folder of its own, removed
// at its end, so that the copies the programs keep before a write never reach
// the real home. A test that looks at the copies sets a folder of its own.
#include "tests/common/scoped_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <system_error>

namespace {

class DataHomeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        std::random_device random;
        do {
            folder_ = std::filesystem::temp_directory_path() /
                      ("tavrel-data-home-" + std::to_string(random()));
        } while (!std::filesystem::create_directory(folder_));
        // Open to all: some tests run the programs as another user.
        std::error_code ec;
        std::filesystem::permissions(
            folder_, std::filesystem::perms::all | std::filesystem::perms::sticky_bit, ec);
        home_.emplace("XDG_DATA_HOME", folder_.string());
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

private:
    std::filesystem::path folder_;
    std::optional<tavrel::ScopedEnv> home_;
};

const auto *const kRegistered = ::testing::AddGlobalTestEnvironment(new DataHomeEnvironment);

} // namespace
