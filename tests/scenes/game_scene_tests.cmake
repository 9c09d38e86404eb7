# The game scene's suite: autoplay runs against a real HTTP events endpoint on 127.0.0.1 and
# screenshots under a real window.
find_package(PkgConfig REQUIRED)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
find_package(OpenSSL REQUIRED)
discarena_test(test_game_scene
  SOURCES game_autoplay_test.cpp game_screenshot_test.cpp held_disc_test.cpp placement_test.cpp pause_exit_test.cpp game_sounds_test.cpp
          game_feel_test.cpp
  DEPS scenes discarena_run test_support PkgConfig::HTTPLIB OpenSSL::SSL OpenSSL::Crypto
  LOCKS display LOCKED_CASES "GameScreenshotTest.*")
