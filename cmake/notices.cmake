# The licence texts a package must carry beside the programs, made at configure time into the
# build tree: THIRD-PARTY-NOTICES.txt for every package (CLI11, compiled into pi_exact and
# pi_cluster; on Windows also the MinGW-w64 runtime and winpthreads, which -static links into every
# program), and Debian's machine-readable copyright file for the Linux packages.
set(pibench_notices ${PROJECT_BINARY_DIR}/package/THIRD-PARTY-NOTICES.txt)
set(pibench_copyright ${PROJECT_BINARY_DIR}/package/copyright)
set(pibench_windows_readme ${PROJECT_BINARY_DIR}/package/README-Windows.txt)
set(pibench_package_texts ${PROJECT_SOURCE_DIR}/cmake/package)

# Read at configure time: a change to them configures again.
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${pibench_package_texts}/cli11-notice.txt ${PROJECT_SOURCE_DIR}/LICENSE)
file(READ ${pibench_package_texts}/cli11-notice.txt pibench_cli11_notice)
set(pibench_notices_text "Third-party notices for pibench ${PROJECT_VERSION}

The programs hold code of the following projects, under these licences.

${pibench_cli11_notice}")

if(MINGW)
  # Debian's record of the package that ships the runtime's objects and libwinpthread.a.
  find_file(PIBENCH_MINGW_COPYRIGHT copyright PATHS /usr/share/doc/mingw-w64-x86-64-dev
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
            DOC "Debian's copyright file of the MinGW-w64 runtime and winpthreads")
  if(PIBENCH_MINGW_COPYRIGHT)
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${PIBENCH_MINGW_COPYRIGHT})
    file(READ ${PIBENCH_MINGW_COPYRIGHT} pibench_mingw_copyright)
  else()
    message(WARNING "No copyright file of the MinGW-w64 runtime (Debian's mingw-w64-x86-64-dev): "
                    "the packages will lack its licence texts")
    set(pibench_mingw_copyright "")
  endif()
  string(APPEND pibench_notices_text "

The MinGW-w64 runtime and winpthreads, linked into every program
----------------------------------------------------------------

The start-up code, the C runtime's additions (mingw-w64-crt) and the POSIX threads
library (winpthreads) of MinGW-w64. Debian's record of their copyrights and licences
(mingw-w64-crt/* and mingw-w64-libraries/winpthreads/* are the parts linked in):

${pibench_mingw_copyright}

GCC's runtime libraries, linked into every program
--------------------------------------------------

libstdc++, libgcc and libgomp are linked in under the GCC Runtime Library Exception
to the GNU General Public License, version 3.
")
  # Notepad and the console read either line end; CRLF is the one every Windows tool shows.
  string(REPLACE "\n" "\r\n" pibench_notices_text "${pibench_notices_text}")
  file(WRITE ${pibench_notices} "${pibench_notices_text}")
  configure_file(${pibench_package_texts}/README-Windows.txt.in ${pibench_windows_readme} @ONLY
                 NEWLINE_STYLE CRLF)
  return()
endif()
file(WRITE ${pibench_notices} "${pibench_notices_text}")

# Debian's format: each licence text indented by one space, an empty line as " .". (The texts hold
# semicolons, so no CMake list of their lines.)
function(pibench_dep5_text text out)
  string(REGEX REPLACE "[ \n]+$" "" text "${text}")
  string(REGEX REPLACE " +\n" "\n" text "${text}")
  string(REPLACE "\n\n" "\n.\n" text "${text}")
  string(REPLACE "\n\n" "\n.\n" text "${text}")  # again, for the empty lines the first left
  string(REPLACE "\n" "\n " text "${text}")
  set(${out} " ${text}\n" PARENT_SCOPE)
endfunction()

file(READ ${PROJECT_SOURCE_DIR}/LICENSE pibench_license)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" _ "${pibench_license}")
set(pibench_copyright_holders "${CMAKE_MATCH_1}")
# The licence's text after its copyright line, and CLI11's after its "License:" line.
string(REGEX REPLACE "^.*Copyright \\(c\\) [^\n]+\n+" "" pibench_license_text "${pibench_license}")
string(REGEX REPLACE "^.*License: BSD-3-clause\n+" "" pibench_cli11_text "${pibench_cli11_notice}")
pibench_dep5_text("${pibench_license_text}" pibench_license_text)
pibench_dep5_text("${pibench_cli11_text}" pibench_cli11_text)
file(WRITE ${pibench_copyright} "\
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: pibench
Comment: pi_exact and pi_cluster have CLI11, a library of C++ headers, compiled
 in: its copyright and licence are under Files: CLI/*.

Files: *
Copyright: ${pibench_copyright_holders}
License: Expat
${pibench_license_text}
Files: CLI/*
Copyright: 2017-2021, University of Cincinnati, developed by Henry Schreiner
 under NSF AWARD 1414736 and by the respective contributors
License: BSD-3-clause
${pibench_cli11_text}")
