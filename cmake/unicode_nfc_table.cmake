# Writes the tables of catalogue/nfc.cpp (canonical combining classes and
# canonical decompositions, with the exclusions from composition) from the
# Unicode Character Database of Debian's package unicode-data, so that no
# Unicode data is kept in the repository or fetched while building.
# Usage: cmake -DUCD_DIR=/usr/share/unicode -DOUT=file.inc -P unicode_nfc_table.cmake
cmake_minimum_required(VERSION 3.16)
file(STRINGS "${UCD_DIR}/UnicodeData.txt" lines
     REGEX "^[0-9A-F]+;[^;]*;[^;]*;([1-9][0-9]*;|[0-9]+;[^;]*;[0-9A-F])")
file(STRINGS "${UCD_DIR}/CompositionExclusions.txt" excluded_lines REGEX "^[0-9A-F]+")
set(excluded "")
foreach(line IN LISTS excluded_lines)
  string(REGEX MATCH "^[0-9A-F]+" cp "${line}")
  list(APPEND excluded "${cp}")
endforeach()
set(classes "")
set(decompositions "")
foreach(line IN LISTS lines)
  string(REPLACE ";" "|" line "${line}")
  string(REGEX MATCH "^([0-9A-F]+)\\|[^|]*\\|[^|]*\\|([0-9]+)\\|[^|]*\\|([^|]*)\\|" _ "${line}")
  set(cp "${CMAKE_MATCH_1}")
  set(ccc "${CMAKE_MATCH_2}")
  set(dec "${CMAKE_MATCH_3}")
  if(NOT ccc STREQUAL "0")
    string(APPEND classes "    {0x${cp}, ${ccc}},\n")
  endif()
  if(dec MATCHES "^[0-9A-F]")
    string(REPLACE " " ";" parts "${dec}")
    list(LENGTH parts count)
    list(GET parts 0 first)
    set(second "0")
    if(count GREATER 1)
      list(GET parts 1 second)
      set(second "0x${second}")
    endif()
    set(flag "false")
    if("${cp}" IN_LIST excluded)
      set(flag "true")
    endif()
    string(APPEND decompositions "    {0x${cp}, 0x${first}, ${second}, ${flag}},\n")
  endif()
endforeach()
file(WRITE "${OUT}.new"
  "// Made by cmake/unicode_nfc_table.cmake from ${UCD_DIR}; not edited by hand.\n"
  "constexpr CombiningClass kCombiningClasses[] = {\n${classes}};\n"
  "constexpr Decomposition kDecompositions[] = {\n${decompositions}};\n")
execute_process(COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${OUT}.new" "${OUT}")
file(REMOVE "${OUT}.new")
