# `cmake --install`: the shipped programs this build has, the README and the licence. Windows gets
# them side by side in one folder, as a user unpacks and runs them; elsewhere the usual bin/ and
# share/doc/pibench/.
include(GNUInstallDirs)
if(WIN32)
  set(pibench_program_destination .)
  set(pibench_doc_destination .)
else()
  set(pibench_program_destination ${CMAKE_INSTALL_BINDIR})
  set(pibench_doc_destination ${CMAKE_INSTALL_DATAROOTDIR}/doc/pibench)
endif()

foreach(program IN LISTS pibench_shipped_programs)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${pibench_program_destination})
  endif()
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${pibench_doc_destination})
