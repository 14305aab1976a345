# Run by CPack after installing into its staging folder, before the Debian
# package is made from it: Debian keeps games in /usr/games, not /usr/bin.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT EXISTS "${root}/bin/tolmerand")
  message(FATAL_ERROR "deb-layout: no executable at ${root}/bin/tolmerand")
endif()
file(MAKE_DIRECTORY "${root}/games")
file(RENAME "${root}/bin/tolmerand" "${root}/games/tolmerand")
file(GLOB left "${root}/bin/*")
if(NOT left)
  file(REMOVE_RECURSE "${root}/bin")
endif()
