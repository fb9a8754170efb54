# What the programs read at run time lies in share/quorvel, beside bin/, in the build folder as in
# an installation: a copy of assets/, and whatever the generators in tools/ make.

set(QUORVEL_ASSET_DIR ${PROJECT_BINARY_DIR}/share/quorvel)
install(DIRECTORY ${QUORVEL_ASSET_DIR} DESTINATION share)

file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/assets
     ${PROJECT_SOURCE_DIR}/assets/*)
set(copies)
foreach(file IN LISTS sources)
  add_custom_command(OUTPUT ${QUORVEL_ASSET_DIR}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/assets/${file} ${QUORVEL_ASSET_DIR}/${file}
    DEPENDS ${PROJECT_SOURCE_DIR}/assets/${file} COMMENT "Copying ${file}" VERBATIM)
  list(APPEND copies ${QUORVEL_ASSET_DIR}/${file})
endforeach()
add_custom_target(assets ALL DEPENDS ${copies})

# quorvel_generate_assets(NAME OUTPUT file... COMMAND word... [DEPENDS file...])
# Runs a generator in the asset folder; the outputs are relative to it.
function(quorvel_generate_assets name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "OUTPUT;COMMAND;DEPENDS")
  list(TRANSFORM arg_OUTPUT PREPEND ${QUORVEL_ASSET_DIR}/)
  list(GET arg_COMMAND 0 generator)
  add_custom_command(OUTPUT ${arg_OUTPUT} COMMAND ${arg_COMMAND} DEPENDS ${generator} ${arg_DEPENDS}
                     WORKING_DIRECTORY ${QUORVEL_ASSET_DIR} COMMENT "Generating ${name}" VERBATIM)
  add_custom_target(${name} DEPENDS ${arg_OUTPUT})
  add_dependencies(assets ${name})
endfunction()
file(MAKE_DIRECTORY ${QUORVEL_ASSET_DIR})
