# Sourced by scripts/run and scripts/test: installs the Debian packages the
# build needs, and only those that are missing.
tavrel_packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
                 qt6-base-dev libgl-dev libcli11-dev nlohmann-json3-dev zlib1g-dev
                 desktop-file-utils shared-mime-info libxml2-utils libglib2.0-bin clang-format
                 help2man appstream bash-completion man-db)
# The Windows cross build (scripts/test-windows): MinGW-w64's 64-bit C++
# compiler with the posix thread model, zlib for it, GoogleTest's sources, and
# Wine to run the tests.
tavrel_windows_packages=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest wine64)

tavrel_install() {
    local missing=()
    for pkg in "${tavrel_packages[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'ok installed' || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# tavrel_build DIR [CMAKE OPTION...]: a Release build, as packagers make it,
# unless an option names another build type.
tavrel_build() {
    local dir=$1
    shift
    cmake -S "$tavrel_root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
    cmake --build "$dir"
}

tavrel_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
