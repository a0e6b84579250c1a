# The Windows game is one folder: vantrel.exe with its two DLLs, shaders\ and assets\ beside
# them, and the licence and README. The installer (NSIS) and the portable zip are made by CPack
# from these same rules: cd build-windows && cpack.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
# The game's files lie beside the program.
set_property(SOURCE src/platform/gamefolder.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             VANTREL_DATA_FROM_BIN=".")

install(TARGETS vantrel RUNTIME DESTINATION .)
install(IMPORTED_RUNTIME_ARTIFACTS OpenAL::OpenAL SndFile::sndfile RUNTIME DESTINATION .)
install(DIRECTORY shaders DESTINATION .)
# A player's own table in the source tree never ships.
install(DIRECTORY assets DESTINATION . PATTERN "scores.txt*" EXCLUDE)
install(FILES LICENSE README.md packaging/windows/vantrel.ico DESTINATION .)

set(CPACK_PACKAGE_NAME Vantrel)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_VENDOR "The Vantrel developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Steer a ship of prisms through hexagonal mazes")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Vantrel)
set(CPACK_PACKAGE_FILE_NAME vantrel-${CPACK_PACKAGE_VERSION}-windows-x64)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_EXECUTABLES vantrel Vantrel)

set(CPACK_NSIS_PACKAGE_NAME Vantrel)
set(CPACK_NSIS_DISPLAY_NAME Vantrel)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/packaging/windows/vantrel.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/packaging/windows/vantrel.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME vantrel.exe)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# CPack writes NSIS's compressor line as it is and splits other settings where they have
# spaces: the line after it makes the installer a 64-bit one, which is all Windows x64 (and a
# 64-bit Wine) needs.
set(CPACK_NSIS_COMPRESSOR "lzma\n  Target amd64-unicode")
# The uninstaller keeps each player's own table unless told otherwise (uninstall.nsh). NSIS's
# own quotes would not survive CPack's writing of this setting; its single quotes do.
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS
    "!include '${PROJECT_SOURCE_DIR}/packaging/windows/uninstall.nsh'")
include(CPack)
