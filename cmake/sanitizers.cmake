# PIBENCH_SANITIZERS=address,undefined builds every target with those sanitizers. Nothing recovers:
# the first finding ends the process with a failure, so a passing test had none.
set(PIBENCH_SANITIZERS "" CACHE STRING
    "Sanitizers for every target, as -fsanitize= takes them (for example address,undefined)")
if(PIBENCH_SANITIZERS)
  add_compile_options(-fsanitize=${PIBENCH_SANITIZERS} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)  # whole stacks in the reports
  add_link_options(-fsanitize=${PIBENCH_SANITIZERS})
endif()
