# Run by CPack after installing each package's files into its staging
# folder, before the Debian packages are made from them: Debian keeps games
# in /usr/games, not /usr/bin, so the executables move there (and the desktop
# entry's Exec with them), and they are stripped of the symbols a running game
# does not need.
file(GLOB_RECURSE executables LIST_DIRECTORIES false
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*${CPACK_PACKAGING_INSTALL_PREFIX}/bin/*")
if(NOT executables)
  message(FATAL_ERROR "deb-layout: no executable under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
foreach(executable ${executables})
  get_filename_component(bin "${executable}" DIRECTORY)
  get_filename_component(name "${executable}" NAME)
  get_filename_component(root "${bin}" DIRECTORY)
  execute_process(COMMAND "${CPACK_TOL_STRIP}" --strip-unneeded --remove-section=.comment
                          --remove-section=.note "${executable}"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "deb-layout: cannot strip ${executable}")
  endif()
  file(MAKE_DIRECTORY "${root}/games")
  file(RENAME "${executable}" "${root}/games/${name}")
  file(GLOB left "${bin}/*")
  if(NOT left)
    file(REMOVE_RECURSE "${bin}")
  endif()
  file(GLOB entries "${root}/share/applications/*.desktop")
  foreach(entry ${entries})
    file(READ "${entry}" text)
    string(REPLACE "Exec=${CPACK_PACKAGING_INSTALL_PREFIX}/bin/${name}\n"
                   "Exec=${CPACK_PACKAGING_INSTALL_PREFIX}/games/${name}\n" text "${text}")
    file(WRITE "${entry}" "${text}")
  endforeach()
endforeach()
