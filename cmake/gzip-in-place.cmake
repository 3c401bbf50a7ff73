# gzip_in_place(FILE): FILE becomes FILE.gz, with gzip -n run on its bare
# name, so no time stamp and no build path end up inside. For the scripts
# that CPack runs on a package's tree.
function(gzip_in_place file)
  get_filename_component(dir "${file}" DIRECTORY)
  get_filename_component(name "${file}" NAME)
  execute_process(COMMAND gzip -9nf "${name}" WORKING_DIRECTORY "${dir}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip ${file} failed")
  endif()
endfunction()
