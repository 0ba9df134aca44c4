# Fails unless a shared library's dynamic table defines exactly the names
# listed in a file (one a line, # starts a comment): nothing missing, and no
# internal function, template instance or type information leaking out.
# Run as: cmake -DLIBRARY=<library> -DEXPECTED=<names file> -P exported_symbols.cmake
execute_process(COMMAND nm -D --defined-only ${LIBRARY} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(names)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] +" "" name "${line}")
  list(APPEND names ${name})
endforeach()
list(SORT names)

file(STRINGS ${EXPECTED} wanted_lines)
set(expected)
foreach(line IN LISTS wanted_lines)
  string(REGEX REPLACE "#.*" "" line "${line}")
  string(STRIP "${line}" line)
  if(line)
    list(APPEND expected ${line})
  endif()
endforeach()
list(SORT expected)

if(NOT names STREQUAL expected)
  set(extra ${names})
  list(REMOVE_ITEM extra ${expected})
  set(missing ${expected})
  list(REMOVE_ITEM missing ${names})
  message(FATAL_ERROR "exported but not expected: ${extra}\nexpected but missing: ${missing}")
endif()
