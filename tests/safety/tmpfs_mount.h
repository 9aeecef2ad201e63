#pragma once

#include <string>

namespace tavrel {

// A small memory file system mounted on a folder for as long as the object
// lives: a disk that really fills up. Mounting needs root (or a user
// namespace); Mounted() tells whether it worked.
class TmpfsMount
{
public:
    // options as for mount -o, for example "size=256k" or "nr_inodes=2".
    TmpfsMount(std::string folder, const std::string &options);
    ~TmpfsMount();
    TmpfsMount(const TmpfsMount &) = delete;
    TmpfsMount &operator=(const TmpfsMount &) = delete;

    bool Mounted() const { return mounted_; }

private:
    std::string folder_;
    bool mounted_ = false;
};

} // namespace tavrel
