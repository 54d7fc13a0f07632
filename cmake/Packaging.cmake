# Installing the game and its Debian package (cpack -G DEB in the build folder).
#
# The executable finds its data relative to itself (engine/core/Assets.cpp), so
# the layout here is compiled in as a path from the one folder to the other, and
# the package can be unpacked anywhere. A build folder gets a link to the source
# tree's assets so that the game, the tests and the benchmarks run from it.

set(GRUTH_INSTALL_BINDIR games CACHE STRING "Where the executable goes, under the install prefix")
set(GRUTH_INSTALL_DATADIR share/games/gruth CACHE STRING "Where the game's data goes, under the install prefix")
set(GRUTH_PACKAGE_PREFIX /usr)
set(GRUTH_PACKAGE_MAINTAINER "Gruth developers <gruth@example.org>" CACHE STRING "The Debian package's maintainer")

file(RELATIVE_PATH GRUTH_DATA_FROM_BINARY /prefix/${GRUTH_INSTALL_BINDIR} /prefix/${GRUTH_INSTALL_DATADIR})
set_property(SOURCE engine/core/Assets.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  GRUTH_DATA_FROM_BINARY="${GRUTH_DATA_FROM_BINARY}"
  GRUTH_INSTALL_DATA_DIR="${CMAKE_INSTALL_PREFIX}/${GRUTH_INSTALL_DATADIR}"
  GRUTH_PACKAGE_DATA_DIR="${GRUTH_PACKAGE_PREFIX}/${GRUTH_INSTALL_DATADIR}")
set_property(SOURCE app/main.cpp APPEND PROPERTY COMPILE_DEFINITIONS GRUTH_VERSION="${PROJECT_VERSION}")

if(NOT CMAKE_BINARY_DIR STREQUAL CMAKE_SOURCE_DIR)
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/assets ${CMAKE_BINARY_DIR}/assets SYMBOLIC RESULT link_result)
  if(link_result)
    message(FATAL_ERROR "cannot link ${CMAKE_BINARY_DIR}/assets to the source tree's assets: ${link_result}")
  endif()
endif()

# The changelog's newest entry names the version being packaged.
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^gruth \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog starts with '${changelog_top}'; add an entry for ${PROJECT_VERSION}")
endif()

# Debian wants the changelog and the manual page compressed, without timestamps.
set(packaging_out ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${packaging_out})
configure_file(packaging/gruth.6 ${packaging_out}/gruth.6 @ONLY)
foreach(doc ${CMAKE_SOURCE_DIR}/packaging/changelog ${packaging_out}/gruth.6)
  get_filename_component(name ${doc} NAME)
  execute_process(COMMAND gzip -9n -c ${doc} OUTPUT_FILE ${packaging_out}/${name}.gz COMMAND_ERROR_IS_FATAL ANY)
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog)

install(TARGETS gruth RUNTIME DESTINATION ${GRUTH_INSTALL_BINDIR})
# The tools that made the assets and notes on where they came from stay in the source tree.
install(DIRECTORY assets/ DESTINATION ${GRUTH_INSTALL_DATADIR} PATTERN "*.py" EXCLUDE PATTERN "*.md" EXCLUDE)
install(FILES packaging/gruth.desktop DESTINATION share/applications)
foreach(size 48 64 128 256)
  install(FILES packaging/icons/${size}.png DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME gruth.png)
endforeach()
install(FILES packaging/copyright ${packaging_out}/changelog.gz DESTINATION share/doc/gruth)
install(FILES ${packaging_out}/gruth.6.gz DESTINATION share/man/man6)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gruth)
set(CPACK_PACKAGE_VENDOR "Gruth developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "first-person survival-horror game")
set(CPACK_PACKAGE_DESCRIPTION "You wake up in a house; Gruth, a figure with a machete, walks its halls.
Find the keys, the map pieces, the spray, the trap and the parts of a fuel
can, open the locked doors and chests, and get out before Gruth finds you.
It plays in a window with mouse, keyboard, game controller or touch.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${GRUTH_PACKAGE_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${GRUTH_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The libraries the executable links are found by dpkg-shlibdeps, with their
# versions. SDL opens libGL.so.1 itself when it makes the window's context, so
# that one is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1")
include(CPack)

# The package test: cpack builds the package first (a test fixture), then the
# test unpacks and runs it. A sanitizer build packages nothing.
if(GRUTH_TESTS AND NOT GRUTH_SANITIZE)
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE deb_arch OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE dpkg_result)
  if(dpkg_result EQUAL 0)
    add_test(NAME Package.Builds COMMAND ${CMAKE_CPACK_COMMAND} -G DEB --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(Package.Builds PROPERTIES FIXTURES_SETUP gruth_deb)
    add_executable(test_install ${CMAKE_SOURCE_DIR}/tests/install/InstalledGameTest.cpp)
    target_compile_options(test_install PRIVATE ${GRUTH_WARNINGS})
    target_link_libraries(test_install PRIVATE gruth_test_support gruth_engine GTest::gtest_main)
    string(REGEX REPLACE "^/" "" package_prefix_rel ${GRUTH_PACKAGE_PREFIX})
    target_compile_definitions(test_install PRIVATE
      GRUTH_DEB="${CMAKE_BINARY_DIR}/gruth_${PROJECT_VERSION}_${deb_arch}.deb"
      GRUTH_VERSION="${PROJECT_VERSION}"
      GRUTH_PACKAGE_PREFIX_REL="${package_prefix_rel}"
      GRUTH_INSTALL_BINDIR="${GRUTH_INSTALL_BINDIR}"
      GRUTH_INSTALL_DATADIR="${GRUTH_INSTALL_DATADIR}"
      GRUTH_INSTALL_DATA_DIR="${CMAKE_INSTALL_PREFIX}/${GRUTH_INSTALL_DATADIR}"
      GRUTH_PACKAGE_DATA_DIR="${GRUTH_PACKAGE_PREFIX}/${GRUTH_INSTALL_DATADIR}")
    add_dependencies(test_install gruth)
    gtest_discover_tests(test_install DISCOVERY_TIMEOUT 60
      PROPERTIES FIXTURES_REQUIRED gruth_deb ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy")
  endif()
endif()
