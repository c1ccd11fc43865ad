# Installed like a game of the system: `cmake --install` into any prefix, and a Debian package
# through `cpack -G DEB` from a build configured with -C cmake/deb-package.cmake. The game still
# reads its working directory, so the slidebox command is a launcher that starts the real binary
# in the player's own folder; it finds the binary and the data relative to itself, which is why
# every destination here is relative to the prefix.
#
# The games layout (SLIDEBOX_GAME_DIR and SLIDEBOX_DATA_DIR, declared with the other options in
# the top CMakeLists.txt): the commands in bin/ (games/ in the package, see deb-package.cmake),
# the game in libexec/slidebox/, the data in share/games/slidebox/. The data never lands in
# share/slidebox/, which under --prefix ~/.local would be the player's own folder.
foreach(dir CMAKE_INSTALL_BINDIR SLIDEBOX_GAME_DIR SLIDEBOX_DATA_DIR CMAKE_INSTALL_DATADIR CMAKE_INSTALL_MANDIR
            CMAKE_INSTALL_DOCDIR)
  if(IS_ABSOLUTE "${${dir}}")
    message(FATAL_ERROR "${dir} must be relative to the prefix, for the launcher finds the game from where it lives")
  endif()
endforeach()

# slidebox_launcher(DIR BIN GAME DATA LEVELCHECK): writes DIR/slidebox, the launcher as it runs
# from the folder BIN, with the game binary in GAME, the levels and pictures in DATA and
# levelcheck in LEVELCHECK.
function(slidebox_launcher dir bin game data levelcheck)
  file(RELATIVE_PATH SLIDEBOX_BIN_TO_GAME ${bin} ${game})
  file(RELATIVE_PATH SLIDEBOX_BIN_TO_DATA ${bin} ${data})
  file(RELATIVE_PATH SLIDEBOX_BIN_TO_LEVELCHECK ${bin} ${levelcheck})
  foreach(rel SLIDEBOX_BIN_TO_GAME SLIDEBOX_BIN_TO_DATA SLIDEBOX_BIN_TO_LEVELCHECK)
    string(REGEX REPLACE "(.)/+$" "\\1" ${rel} "${${rel}}")
    if("${${rel}}" STREQUAL "")
      set(${rel} .)
    endif()
  endforeach()
  string(MD5 tag ${dir})
  set(configured ${PROJECT_BINARY_DIR}/CMakeFiles/slidebox-launcher-${tag}/slidebox)
  configure_file(${PROJECT_SOURCE_DIR}/dist/slidebox.in ${configured} @ONLY)
  file(COPY ${configured} DESTINATION ${dir}
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endfunction()

slidebox_launcher(${PROJECT_BINARY_DIR}/dist /p/${CMAKE_INSTALL_BINDIR} /p/${SLIDEBOX_GAME_DIR}
                  /p/${SLIDEBOX_DATA_DIR} /p/${CMAKE_INSTALL_BINDIR})
# The same launcher over the build tree, for ./run.sh FILE...: the build's own game, its copy of
# the data in game/, and its levelcheck.
if(TARGET levelcheck)
  get_target_property(levelcheck_dir levelcheck BINARY_DIR)
else()
  set(levelcheck_dir ${PROJECT_BINARY_DIR}/no-levelcheck)
endif()
slidebox_launcher(${PROJECT_BINARY_DIR}/run ${PROJECT_BINARY_DIR}/run ${PROJECT_BINARY_DIR}
                  ${PROJECT_BINARY_DIR}/game ${levelcheck_dir})

# Compressed as Debian keeps them; -n leaves the name and time out, so builds repeat.
set(slidebox_man_pages)
foreach(file slidebox.6 levelcheck.6 changelog)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/dist/${file}.gz
    COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/dist/${file} > ${PROJECT_BINARY_DIR}/dist/${file}.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/dist/${file}
    VERBATIM)
  if(file MATCHES "[.]6$")
    list(APPEND slidebox_man_pages ${PROJECT_BINARY_DIR}/dist/${file}.gz)
  endif()
endforeach()
add_custom_target(compressed ALL DEPENDS ${slidebox_man_pages} ${PROJECT_BINARY_DIR}/dist/changelog.gz)

install(PROGRAMS ${PROJECT_BINARY_DIR}/dist/slidebox DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS slidebox RUNTIME DESTINATION ${SLIDEBOX_GAME_DIR})
set(slidebox_programs ${SLIDEBOX_GAME_DIR}/slidebox)
if(TARGET levelcheck)
  install(TARGETS levelcheck RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  list(APPEND slidebox_programs ${CMAKE_INSTALL_BINDIR}/levelcheck)
endif()
if(SLIDEBOX_DEBIAN_STRIP)
  # What dh_strip does to a program: no symbols, and neither the compiler's .comment nor .note.
  install(CODE "
    foreach(program ${slidebox_programs})
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${program}\"
                      RESULT_VARIABLE status)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR \"cannot strip \${program}\")
      endif()
    endforeach()")
endif()

# Named one by one: a level or picture missing from data/ fails the install instead of
# shipping a game that shows nothing.
set(slidebox_data)
foreach(k RANGE 1 9)
  list(APPEND slidebox_data ${PROJECT_SOURCE_DIR}/data/nivel${k}.in)
endforeach()
foreach(picture meniu help joker you-win you-lost)
  list(APPEND slidebox_data ${PROJECT_SOURCE_DIR}/data/${picture}.jpg)
endforeach()
install(FILES ${slidebox_data} DESTINATION ${SLIDEBOX_DATA_DIR})

install(FILES ${PROJECT_SOURCE_DIR}/dist/slidebox.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/dist/slidebox.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 48 256)
  install(FILES ${PROJECT_SOURCE_DIR}/dist/icons/slidebox-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME slidebox.png)
endforeach()
install(FILES ${slidebox_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# The licence goes with every copy, in the form Debian reads.
install(FILES ${PROJECT_SOURCE_DIR}/dist/copyright ${PROJECT_BINARY_DIR}/dist/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME slidebox)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Slidebox")
set(CPACK_PACKAGE_CONTACT "Slidebox developers <slidebox@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard puzzle: slide a box from corner to corner to the exit")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Stripped by the install itself when SLIDEBOX_DEBIAN_STRIP is on; CPack's own strip otherwise.
if(NOT SLIDEBOX_DEBIAN_STRIP)
  set(CPACK_STRIP_FILES ON)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Slidebox developers <slidebox@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# CPack puts the summary first and indents these lines for the control file itself.
set(CPACK_PACKAGE_DESCRIPTION "In an 800x600 window a yellow box slides one pixel per frame until its
corner lands exactly on a grey obstacle's corner; only there may it be
turned, except for the first move of each level. Reach the red exit's
corner to win; touch an edge to lose. Nine levels, played in order.

Each player plays in a folder of their own, where a level of their own
making takes the place of the installed one. The levelcheck command tells
whether a level can be won, and how, and slidebox --try plays a level
file straight away.")
# dpkg-shlibdeps names the packages of the very libraries the binaries were linked with
# (SDL 1.2, SDL_image 1.2, the C and C++ runtimes).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
