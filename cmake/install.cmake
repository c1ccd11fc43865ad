# Installed like a game of the system: `cmake --install` into any prefix, and the Debian package
# through debian/rules, which installs the same way with the commands in games/. The game still
# reads its working directory, so the slidebox command is a launcher that starts the real binary
# in the player's own folder; it finds the binary and the data relative to itself, which is why
# every destination here is relative to the prefix.
#
# The games layout (SLIDEBOX_GAME_DIR and SLIDEBOX_DATA_DIR, declared with the other options in
# the top CMakeLists.txt): the commands in bin/ (games/ in the package, see debian/rules),
# the game in libexec/slidebox/, the data in share/games/slidebox/. The data never lands in
# share/slidebox/, which under --prefix ~/.local would be the player's own folder.
foreach(dir CMAKE_INSTALL_BINDIR SLIDEBOX_GAME_DIR SLIDEBOX_DATA_DIR CMAKE_INSTALL_DATADIR CMAKE_INSTALL_MANDIR
            CMAKE_INSTALL_DOCDIR)
  if(IS_ABSOLUTE "${${dir}}")
    message(FATAL_ERROR "${dir} must be relative to the prefix, for the launcher finds the game from where it lives")
  endif()
endforeach()

# slidebox_launcher(DIR BIN GAME DATA LEVELCHECK LEVELGEN TAIL): writes DIR/slidebox, the launcher
# as it runs from the folder BIN, with the game binary in GAME, the levels and pictures in DATA,
# levelcheck in LEVELCHECK and levelgen in LEVELGEN; TAIL is the end of DATA's path that every
# install of it shares.
function(slidebox_launcher dir bin game data levelcheck levelgen tail)
  set(SLIDEBOX_DATA_TAIL ${tail})
  file(RELATIVE_PATH SLIDEBOX_BIN_TO_GAME ${bin} ${game})
  file(RELATIVE_PATH SLIDEBOX_BIN_TO_DATA ${bin} ${data})
  file(RELATIVE_PATH SLIDEBOX_BIN_TO_LEVELCHECK ${bin} ${levelcheck})
  file(RELATIVE_PATH SLIDEBOX_BIN_TO_LEVELGEN ${bin} ${levelgen})
  foreach(rel SLIDEBOX_BIN_TO_GAME SLIDEBOX_BIN_TO_DATA SLIDEBOX_BIN_TO_LEVELCHECK SLIDEBOX_BIN_TO_LEVELGEN)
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
                  /p/${SLIDEBOX_DATA_DIR} /p/${CMAKE_INSTALL_BINDIR} /p/${SLIDEBOX_GAME_DIR} ${SLIDEBOX_DATA_DIR})
# The same launcher over the build tree, for ./run.sh FILE...: the build's own game, its copy of
# the data in game/, and its levelcheck and levelgen.
if(TARGET levelcheck)
  get_target_property(levelcheck_dir levelcheck BINARY_DIR)
else()
  set(levelcheck_dir ${PROJECT_BINARY_DIR}/no-levelcheck)
endif()
slidebox_launcher(${PROJECT_BINARY_DIR}/run ${PROJECT_BINARY_DIR}/run ${PROJECT_BINARY_DIR}
                  ${PROJECT_BINARY_DIR}/game ${levelcheck_dir} ${levelcheck_dir} game)

# Compressed as Debian keeps them; -n leaves the name and time out, so builds repeat.
set(slidebox_man_pages)
foreach(file dist/slidebox.6 dist/levelcheck.6 dist/changelog)
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/dist/${name}.gz
    COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/${file} > ${PROJECT_BINARY_DIR}/dist/${name}.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/${file}
    VERBATIM)
  if(file MATCHES "[.]6$")
    list(APPEND slidebox_man_pages ${PROJECT_BINARY_DIR}/dist/${name}.gz)
  endif()
endforeach()
add_custom_target(compressed ALL DEPENDS ${slidebox_man_pages} ${PROJECT_BINARY_DIR}/dist/changelog.gz)

install(PROGRAMS ${PROJECT_BINARY_DIR}/dist/slidebox DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS slidebox RUNTIME DESTINATION ${SLIDEBOX_GAME_DIR})
if(TARGET levelcheck)
  install(TARGETS levelcheck RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The launcher's, for --new and --day: beside the game, not a command of its own.
  install(TARGETS levelgen RUNTIME DESTINATION ${SLIDEBOX_GAME_DIR})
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

# The menu entry, the metainfo and the icon carry the AppStream id, reverse-DNS as the software
# centres want it.
set(slidebox_appstream_id org.example.slidebox)
install(FILES ${PROJECT_SOURCE_DIR}/dist/${slidebox_appstream_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/dist/${slidebox_appstream_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 48 256)
  install(FILES ${PROJECT_SOURCE_DIR}/dist/icons/slidebox-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${slidebox_appstream_id}.png)
endforeach()
install(FILES ${slidebox_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# The licence and the changelog go with every copy; the Debian package has debian/'s copyright in
# the licence's place, as Debian keeps it.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/dist/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
