# Hardening flags for the optimised builds: stack protector, _FORTIFY_SOURCE,
# format checks, RELRO with BIND_NOW, and position-independent executables.
# Taken from dpkg-buildflags with every hardening feature on, where it exists,
# so the game is built as Debian builds its own packages; only the hardening
# words are kept (optimisation and debug information stay the build type's).
# Without dpkg-buildflags the same flags are used as written below.
set(fallback_compile -fstack-protector-strong -Wformat -Werror=format-security -D_FORTIFY_SOURCE=2)
set(fallback_link -Wl,-z,relro -Wl,-z,now)
set(hardening_words "^(-fstack-protector.*|-fstack-clash-protection|-fcf-protection.*|-D_FORTIFY_SOURCE=.*|-U_FORTIFY_SOURCE|-Wformat.*|-Werror=format-security|-Wl,-z,.*)$")

find_program(DPKG_BUILDFLAGS dpkg-buildflags)
function(tol_dpkg_buildflags kind out)
  set(words "")
  if(DPKG_BUILDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status ERROR_QUIET)
    if(status EQUAL 0)
      separate_arguments(flags UNIX_COMMAND "${flags}")
      foreach(word ${flags})
        if(word MATCHES "${hardening_words}")
          list(APPEND words ${word})
        endif()
      endforeach()
    endif()
  endif()
  set(${out} ${words} PARENT_SCOPE)
endfunction()

if(DPKG_BUILDFLAGS)
  tol_dpkg_buildflags(CPPFLAGS cpp_flags)
  tol_dpkg_buildflags(CXXFLAGS cxx_flags)
  tol_dpkg_buildflags(LDFLAGS link_flags)
  set(compile_flags ${cpp_flags} ${cxx_flags})
  list(REMOVE_DUPLICATES compile_flags)
else()
  set(compile_flags ${fallback_compile})
  set(link_flags ${fallback_link})
endif()
# Stack clash protection and control-flow protection, which hardening-check
# also looks for and which newer dpkg-buildflags give on their own, where the
# compiler takes them.
include(CheckCXXCompilerFlag)
foreach(flag -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "TOL_HAS${flag}" has_flag)
  check_cxx_compiler_flag(${flag} ${has_flag})
  if(${has_flag} AND NOT "${flag}" IN_LIST compile_flags)
    list(APPEND compile_flags ${flag})
  endif()
endforeach()
message(STATUS "Hardening flags: ${compile_flags} ${link_flags}")
add_compile_options(${compile_flags})
add_link_options(${link_flags})

# Position-independent executables (Debian's compiler makes them by default;
# written out for one that does not). The static libraries link into the
# executables and are compiled for them (-fPIE, not the slower -fPIC); a
# shared library keeps CMake's -fPIC.
add_compile_options($<$<NOT:$<STREQUAL:$<TARGET_PROPERTY:TYPE>,SHARED_LIBRARY>>:-fPIE>)
add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-pie>)
