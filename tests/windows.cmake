# The tests a Windows build runs (under Wine, through the tool chain's emulator: scripts/windows).
# They are the ones that ask nothing of POSIX or X11; the rest stay Linux-only, and the README
# says why.
set(LINUX_ONLY_TESTS
  # They run the game or a helper as another process or user (fork, setuid, rlimits) or load
  # themselves into it (dlopen, LD_PRELOAD):
  audio_engine_test audio_opener_test replay_test scores_file_test scores_games_test
  scores_kill_test scores_rights_test scores_sharing_test soak_test startup_test texture_test
  threadstart_test
  # It compares the game's rules in the Linux build with another build's, from the Linux side:
  simulation_builds_test
  # Its reference is the C library's sine and cosine, and MinGW's (the x87's) are off by up to
  # 1222 units in the last place near their zeros; simulation_builds_test compares the game's
  # own in the two builds instead:
  world_exactmath_test
  # They drive the X server itself (Xlib, a window manager, a sound server's socket):
  camera_controller_test fullscreenswitch_test frame_title_test e2e_desktop_test e2e_faults_test
  e2e_game_test e2e_memory_test e2e_package_test e2e_pace_test e2e_shell_test
  e2e_soundserver_test e2e_valgrind_test web_title_test)

# OpenAL Soft 1.24, built for Windows, fades a source in and out over a few samples where it
# starts and stops (Debian's 1.19 on Linux cuts it): these compare the mix sample for sample
# across a start or a stop, and run on Linux only.
set(audio_bank_test_WINDOWS_FILTER "-BankTest.NoActiveSceneMeansNoMusic:BankTest.TitleTrackResumesWhereItWasAfterThePlayScene:BankTest.CapturedMixIsTheActiveSceneTrackWithoutGaps:Bank/SlotTest.PlaysItsFileAtItsVolumeAndLoopsIfItShould/thrust")

add_library(test_support STATIC support/scratchtree.cpp support/silentsound.cpp
  support/windows/gldriver.cpp)
target_include_directories(test_support PUBLIC support)
target_link_libraries(test_support PUBLIC vantrel_core GTest::gtest)
target_compile_definitions(test_support PUBLIC VANTREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  _USE_MATH_DEFINES)
add_library(test_gl STATIC support/gltest.cpp support/wholegame.cpp)
target_link_libraries(test_gl PUBLIC test_support)

# Windows' own, in tests/windows/, named windows_*.
file(GLOB TEST_SOURCES CONFIGURE_DEPENDS *_test.cpp windows/*_test.cpp)
foreach(source ${TEST_SOURCES})
  get_filename_component(name ${source} NAME_WE)
  get_filename_component(folder ${source} DIRECTORY)
  if(folder MATCHES "/windows$")
    set(name windows_${name})
  endif()
  if(name IN_LIST LINUX_ONLY_TESTS)
    continue()
  endif()
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE test_support GTest::gtest_main)
  if(name IN_LIST GL_TESTS)
    target_link_libraries(${name} PRIVATE test_gl)
  endif()
  set(lock "")
  if(name IN_LIST POINTER_TESTS OR name MATCHES "^windows_")
    set(lock x_input)
  endif()
  # Windows finds the DLLs beside the executable.
  add_custom_command(TARGET ${name} POST_BUILD COMMAND ${CMAKE_COMMAND} -E copy_if_different
    $<TARGET_RUNTIME_DLLS:${name}> $<TARGET_FILE_DIR:${name}> COMMAND_EXPAND_LISTS)
  # Under Wine a process that opens a GL context takes seconds to start, and so does each
  # context: one process per case would pay it three hundred times, one per executable leaves
  # the longest alone on one core. So each executable that draws runs as four shards, side by
  # side; an executable's output names the cases that failed.
  set(filter "")
  if(DEFINED ${name}_WINDOWS_FILTER)
    set(filter --gtest_filter=${${name}_WINDOWS_FILTER})
  endif()
  set(shards 1)
  if(name IN_LIST GL_TESTS)
    set(shards 4)
  endif()
  math(EXPR last "${shards} - 1")
  foreach(shard RANGE ${last})
    set(test ${name})
    if(shards GREATER 1)
      set(test ${name}_${shard})
    endif()
    add_test(NAME ${test} COMMAND ${name} ${filter})
    set_tests_properties(${test} PROPERTIES LABELS unit RESOURCE_LOCK "${lock}" TIMEOUT 180
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endforeach()

# The installer and the zip (cpack), installed, started and uninstalled in a Wine prefix of the
# test's own.
add_test(NAME windows_package COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/windows-package-test
  ${PROJECT_BINARY_DIR})
set_tests_properties(windows_package PROPERTIES LABELS package RESOURCE_LOCK x_input TIMEOUT 600)

# A whole game of the installed build under Wine, played with xdotool in a Wine prefix of the
# test's own; it reads the window's pixels with the browser tests' screen table.
add_test(NAME windows_game COMMAND node ${CMAKE_CURRENT_SOURCE_DIR}/windows/game.test.mjs
  ${PROJECT_BINARY_DIR})
set_tests_properties(windows_game PROPERTIES LABELS e2e RESOURCE_LOCK x_input TIMEOUT 600)
