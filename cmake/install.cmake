# `cmake --install`: the shipped programs this build has, their man pages, the README with the docs
# it links to, the licence and the third-party notices. Windows gets them side by side in one
# folder, as a user unpacks and runs them, with a short text on running console programs; elsewhere
# the usual bin/, share/man/man1/ and share/doc/pibench/, with Debian's copyright file.
#
# Two components: `cluster` is pi_cluster and what goes with it, so that a package of its own can
# depend on Open MPI; `programs` is everything else.
include(GNUInstallDirs)
include(${PROJECT_SOURCE_DIR}/cmake/notices.cmake)
if(WIN32)
  set(pibench_program_destination .)
  set(pibench_doc_destination .)
else()
  set(pibench_program_destination ${CMAKE_INSTALL_BINDIR})
  set(pibench_doc_destination ${CMAKE_INSTALL_DATAROOTDIR}/doc/pibench)
endif()

foreach(program IN LISTS pibench_shipped_programs)
  if(TARGET ${program})
    set(component programs)
    if(program STREQUAL "pi_cluster")
      set(component cluster)
    endif()
    install(TARGETS ${program} RUNTIME DESTINATION ${pibench_program_destination}
            COMPONENT ${component})
  endif()
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE ${pibench_notices}
        DESTINATION ${pibench_doc_destination} COMPONENT programs)
# The README's links are relative: docs/ goes beside it.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs DESTINATION ${pibench_doc_destination}
        COMPONENT programs)
if(WIN32)
  install(FILES ${pibench_windows_readme} DESTINATION . COMPONENT programs)
  return()
endif()
install(FILES ${pibench_copyright} DESTINATION ${pibench_doc_destination} COMPONENT programs)

# The man pages, gzipped as Debian keeps them.
function(pibench_install_man_page program source component)
  set(page ${PROJECT_BINARY_DIR}/man/${program}.1)
  configure_file(${source} ${page} @ONLY)
  file(ARCHIVE_CREATE OUTPUT ${page}.gz PATHS ${page} FORMAT raw COMPRESSION GZip)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
endfunction()
if(TARGET pi_exact)
  pibench_install_man_page(pi_exact ${PROJECT_SOURCE_DIR}/exact/pi_exact.1.in programs)
endif()
if(TARGET pi_cluster)
  pibench_install_man_page(pi_cluster ${PROJECT_SOURCE_DIR}/cluster/pi_cluster.1.in cluster)
  # A Debian package has its own documents folder, with the copyright file and the notices.
  install(FILES ${pibench_copyright} ${pibench_notices}
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/pibench-cluster COMPONENT cluster)
  # What a cluster's users copy: Open MPI's settings that end a job whose host is lost, and the
  # Slurm job script.
  install(FILES ${PROJECT_SOURCE_DIR}/cluster/openmpi-mca-params.conf
                ${PROJECT_SOURCE_DIR}/tools/pi_cluster.sbatch
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/pibench-cluster/examples COMPONENT cluster)
endif()
