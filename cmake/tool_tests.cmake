# The tests of the Python tools (tools/ and bench/'s scripts) on stand-in programs and fixtures. They
# run no program of the build and so do not depend on its compiler or target: one suite runs them
# (PIBENCH_TEST_TOOLS, on by default and in the native preset, off in the other presets).
#
#   pibench_add_tool_test(<name> <command>...)
#
# adds one, where the option is on, labelled `tools` (ctest -L tools runs them alone), with the tools'
# package (tools/pibench) on Python's import path, so that a test imports its parts as any other module.
# A test that runs a built program through a tool belongs in every suite: add_test, as for any other.
function(pibench_add_tool_test name)
  if(NOT PIBENCH_TEST_TOOLS)
    return()
  endif()
  add_test(NAME ${name} COMMAND ${ARGN})
  set_tests_properties(${name} PROPERTIES LABELS tools
                       ENVIRONMENT "PYTHONDONTWRITEBYTECODE=1;PYTHONPATH=${PROJECT_SOURCE_DIR}/tools")
endfunction()
