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
include(${CMAKE_CURRENT_LIST_DIR}/licences.cmake)
AppendLicences(${notices} "the zip"
    "zlib|libz-mingw-w64-dev"
    "The GCC runtime and libstdc++ (GCC Runtime Library Exception)|gcc-mingw-w64-base"
    "The MinGW-w64 runtime and winpthreads|mingw-w64-common"
    "CLI11|libcli11-dev"
    "nlohmann-json|nlohmann-json3-dev")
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
