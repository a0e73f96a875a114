# Read by ctest: registers each case of the end-to-end files as a test of its
# own, listed afresh on every run, so that a case added to a file needs no
# edit here and no new configure. Each case runs as `python3 FILE CASE`, the
# same file a developer can run whole as a plain script.
# Set before this runs: E2E_PYTHON, E2E_LISTER, E2E_FILES, E2E_ENVIRONMENT.
execute_process(COMMAND ${E2E_PYTHON} ${E2E_LISTER} ${E2E_FILES}
  OUTPUT_VARIABLE e2e_listing RESULT_VARIABLE e2e_listed)
if(NOT e2e_listed EQUAL 0)
  # The lister itself failed: one entry that shows why.
  add_test(e2e.listing ${E2E_PYTHON} ${E2E_LISTER} ${E2E_FILES})
  set_tests_properties(e2e.listing PROPERTIES LABELS e2e)
  return()
endif()
string(REPLACE "\n" ";" e2e_lines "${e2e_listing}")
foreach(line IN LISTS e2e_lines)
  if(line STREQUAL "")
    continue()
  endif()
  string(REPLACE "\t" ";" fields "${line}")
  list(GET fields 0 file)
  list(GET fields 1 case)
  get_filename_component(stem ${file} NAME_WE)
  if(case STREQUAL "-")
    set(name e2e.${stem})
    add_test(${name} ${E2E_PYTHON} ${file})
  else()
    set(name e2e.${stem}.${case})
    add_test(${name} ${E2E_PYTHON} ${file} ${case})
  endif()
  # unittest ends a run whose only case was skipped with "OK (skipped=1)".
  set_tests_properties(${name} PROPERTIES LABELS e2e TIMEOUT 300
    ENVIRONMENT "${E2E_ENVIRONMENT}" SKIP_REGULAR_EXPRESSION "OK \\(skipped=")
endforeach()
