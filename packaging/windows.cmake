# The Windows zip of tavrel-cli (`cpack -G ZIP` in the cross build):
# tavrel-cli-<version>-windows-x64/ with the program, which links everything
# statically and needs no DLL beside it, the README, and the licences of what
# is linked into it, taken from Debian's copyright files of those packages.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
endif()

set(notices ${PROJECT_BINARY_DIR}/THIRD-PARTY-LICENSES.txt)
file(WRITE ${notices}
     "tavrel-cli.exe holds code of the following libraries, under these licences.\n")
foreach(part IN ITEMS
        "zlib|libz-mingw-w64-dev"
        "The GCC runtime and libstdc++ (GCC Runtime Library Exception)|gcc-mingw-w64-base"
        "The MinGW-w64 runtime and winpthreads|mingw-w64-common"
        "CLI11|libcli11-dev"
        "nlohmann-json|nlohmann-json3-dev")
    string(REPLACE "|" ";" part "${part}")
    list(GET part 0 what)
    list(GET part 1 package)
    set(copyright /usr/share/doc/${package}/copyright)
    if(NOT EXISTS ${copyright})
        message(FATAL_ERROR "${copyright} is missing: the zip must carry ${what}'s licence")
    endif()
    file(READ ${copyright} text)
    file(APPEND ${notices} "\n\n==== ${what} (Debian package ${package}) ====\n\n${text}")
endforeach()
install(FILES ${notices} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME tavrel-cli)
set(CPACK_PACKAGE_VENDOR Tavrel)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Command-line editor for Shining Force and Shining Force II emulator save states")
set(CPACK_PACKAGE_FILE_NAME tavrel-cli-${PROJECT_VERSION}-windows-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
