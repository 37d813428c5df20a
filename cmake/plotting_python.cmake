# The Python that draws the tools' plots under test: matplotlib is installed by Debian for its own
# python3, not for one that comes first on PATH, so take the first interpreter that has it (and the
# one CMake found where none has, whose tests then check the lines said in place of a plot).
function(pibench_plotting_python out_variable)
  set(chosen "${Python3_EXECUTABLE}")
  foreach(candidate IN ITEMS "${Python3_EXECUTABLE}" /usr/bin/python3)
    if(EXISTS "${candidate}")
      execute_process(COMMAND "${candidate}" -c "import matplotlib" RESULT_VARIABLE no_matplotlib
                      OUTPUT_QUIET ERROR_QUIET)
      if(no_matplotlib EQUAL 0)
        set(chosen "${candidate}")
        break()
      endif()
    endif()
  endforeach()
  set(${out_variable} "${chosen}" PARENT_SCOPE)
endfunction()
