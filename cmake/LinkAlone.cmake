# SPDX-License-Identifier: MIT
# Every library must link with only the libraries it declares: an executable takes the whole of
# each one, so a symbol it uses from an undeclared library fails the build here, not in some
# later program that happens to link both.
set(PENNAROC_LINK_ALONE_MAIN ${CMAKE_CURRENT_BINARY_DIR}/link_alone_main.cpp)
file(WRITE ${PENNAROC_LINK_ALONE_MAIN} "int main() { return 0; }\n")

function(pennaroc_link_alone name)
  add_executable(link_alone_${name} ${PENNAROC_LINK_ALONE_MAIN})
  target_link_libraries(link_alone_${name} PRIVATE
                        "$<LINK_LIBRARY:WHOLE_ARCHIVE,pennaroc_${name}>")
endfunction()
