# Installed like a game of the system: `cmake --install` into any prefix, and a Debian package
# through `cpack -G DEB`. The game still reads its working directory, so bin/slidebox is a
# launcher that starts the real binary in the player's own folder; it finds the binary and the
# data relative to itself, which is why every destination here is relative to the prefix.
include(GNUInstallDirs)

set(SLIDEBOX_DATA_DIR ${CMAKE_INSTALL_DATADIR}/slidebox)
foreach(dir CMAKE_INSTALL_BINDIR SLIDEBOX_GAME_DIR CMAKE_INSTALL_DATADIR CMAKE_INSTALL_MANDIR)
  if(IS_ABSOLUTE "${${dir}}")
    message(FATAL_ERROR "${dir} must be relative to the prefix, for the launcher finds the game from where it lives")
  endif()
endforeach()

# The launcher's way from its own folder to the game and to the data.
file(RELATIVE_PATH SLIDEBOX_BIN_TO_GAME /p/${CMAKE_INSTALL_BINDIR} /p/${SLIDEBOX_GAME_DIR})
file(RELATIVE_PATH SLIDEBOX_BIN_TO_DATA /p/${CMAKE_INSTALL_BINDIR} /p/${SLIDEBOX_DATA_DIR})
configure_file(${PROJECT_SOURCE_DIR}/dist/slidebox.in ${PROJECT_BINARY_DIR}/dist/slidebox @ONLY)

# Man pages go compressed, as Debian keeps them; -n leaves the time out, so builds repeat.
set(slidebox_man_pages)
foreach(page slidebox.6 levelcheck.6)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/dist/${page}.gz
    COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/dist/${page} > ${PROJECT_BINARY_DIR}/dist/${page}.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/dist/${page}
    VERBATIM)
  list(APPEND slidebox_man_pages ${PROJECT_BINARY_DIR}/dist/${page}.gz)
endforeach()
add_custom_target(manpages ALL DEPENDS ${slidebox_man_pages})

install(PROGRAMS ${PROJECT_BINARY_DIR}/dist/slidebox DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS slidebox RUNTIME DESTINATION ${SLIDEBOX_GAME_DIR})
if(TARGET levelcheck)
  install(TARGETS levelcheck RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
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
foreach(size 48 256)
  install(FILES ${PROJECT_SOURCE_DIR}/dist/icons/slidebox-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME slidebox.png)
endforeach()
install(FILES ${slidebox_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME slidebox)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Slidebox")
set(CPACK_PACKAGE_CONTACT "Slidebox developers <slidebox@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard puzzle: slide a box from corner to corner to the exit")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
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
whether a level can be won, and how.")
# dpkg-shlibdeps names the packages of the very libraries the binaries were linked with
# (SDL 1.2, SDL_image 1.2, the C and C++ runtimes).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
