# Install rules and the ZIP package of the program.
#
# The package holds the i686 program (the one we ship) at its top, the x86_64 program in x64/,
# the README, the German guide for users (LIESMICH.txt) and the window pictures. One build tree
# holds one architecture: build the x86_64 program in its own tree and hand it to the i686 tree
# through TIMER_PACKAGE_X64_EXE (scripts/package.sh does both and runs CPack).
set(TIMER_PACKAGE_X64_EXE "" CACHE FILEPATH
    "x86_64 ShutdownTimer.exe from another build tree, packaged in x64/ next to this build's program")

install(TARGETS ShutdownTimer RUNTIME DESTINATION . COMPONENT Programm)
if(TIMER_PACKAGE_X64_EXE)
  if(NOT CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
    message(WARNING "TIMER_PACKAGE_X64_EXE belongs to the i686 build tree")
  endif()
  install(PROGRAMS "${TIMER_PACKAGE_X64_EXE}" DESTINATION x64 COMPONENT Programm)
endif()
install(FILES "${PROJECT_SOURCE_DIR}/README.md" "${PROJECT_SOURCE_DIR}/LIESMICH.txt" DESTINATION .
        COMPONENT Programm)
# The window pictures are made by the end-to-end run; package them when they are there.
install(FILES "${PROJECT_SOURCE_DIR}/docs/window-96dpi.png" "${PROJECT_SOURCE_DIR}/docs/window-144dpi.png"
        DESTINATION docs COMPONENT Programm OPTIONAL)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME "Abschalt-Timer")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Zeitschaltuhr zum Ausschalten oder Ruhezustand des PCs")
set(CPACK_PACKAGE_FILE_NAME "Abschalt-Timer-${PROJECT_VERSION}-win")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
# Only the program's own files: nothing that a test dependency might install.
set(CPACK_COMPONENTS_ALL Programm)
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
set(CPACK_STRIP_FILES ON)
include(CPack)
