# Assets embedded into the executable at build time. Each is stored under the resource name that
# plat::readAsset derives from its asset path (letters and digits upper-cased, every other byte
# "_"), through an assembler .incbin so large fonts cost no generated source text.
#
# asset path                      file it is read from
set(TC_ASSETS
  "fonts/NotoSans-Regular.ttf"    "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"
  "fonts/Roboto-Medium.ttf"       "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Medium.ttf"
  "fonts/DejaVuSans.ttf"          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
  "fonts/NOTICE.txt"              "${CMAKE_BINARY_DIR}/generated/fonts-notice.txt"
  "ui/logo.png"                   "${CMAKE_SOURCE_DIR}/assets/ui/logo.png"
)

# The fonts' licence notices, as Debian ships them.
set(_notice "")
foreach(_doc /usr/share/doc/fonts-noto-core/copyright /usr/share/doc/fonts-roboto-unhinted/copyright
             /usr/share/doc/fonts-dejavu-core/copyright)
  if(EXISTS ${_doc})
    file(READ ${_doc} _text)
    string(APPEND _notice "==> ${_doc} <==\n${_text}\n")
  endif()
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/generated/fonts-notice.txt.in "${_notice}")
configure_file(${CMAKE_BINARY_DIR}/generated/fonts-notice.txt.in
               ${CMAKE_BINARY_DIR}/generated/fonts-notice.txt COPYONLY)

function(tc_resource_name path out)
  string(TOUPPER "${path}" _up)
  string(REGEX REPLACE "[^A-Z0-9]" "_" _up "${_up}")
  set(${out} "${_up}" PARENT_SCOPE)
endfunction()

set(_asm "")
set(_table "")
set(_deps "")
set(_i 0)
list(LENGTH TC_ASSETS _n)
while(_i LESS _n)
  list(GET TC_ASSETS ${_i} _path)
  math(EXPR _j "${_i} + 1")
  list(GET TC_ASSETS ${_j} _file)
  math(EXPR _i "${_i} + 2")
  if(NOT EXISTS ${_file})
    message(WARNING "Asset ${_path} not embedded: ${_file} is missing")
    continue()
  endif()
  tc_resource_name("${_path}" _name)
  string(APPEND _asm
    "    .section .rodata.tc_asset_${_name},\"a\"\n"
    "    .balign 16\n"
    "    .global tc_asset_${_name}_begin\n"
    "tc_asset_${_name}_begin:\n"
    "    .incbin \"${_file}\"\n"
    "    .global tc_asset_${_name}_end\n"
    "tc_asset_${_name}_end:\n"
    "    .byte 0\n")
  string(APPEND _table
    "extern \"C\" const unsigned char tc_asset_${_name}_begin[], tc_asset_${_name}_end[];\n")
  list(APPEND _entries "{\"${_name}\", tc_asset_${_name}_begin, tc_asset_${_name}_end}")
  list(APPEND _deps ${_file})
endwhile()
string(APPEND _asm "    .section .note.GNU-stack,\"\",@progbits\n")
list(JOIN _entries ",\n    " _entries_text)
string(APPEND _table
  "#include \"platform/embedded.h\"\n"
  "namespace plat {\n"
  "const EmbeddedAsset kEmbeddedAssets[] = {\n    ${_entries_text}\n};\n"
  "const int kEmbeddedAssetCount = sizeof(kEmbeddedAssets) / sizeof(kEmbeddedAssets[0]);\n"
  "}\n")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/assets.S CONTENT "${_asm}" @ONLY)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/assets_table.cpp CONTENT "${_table}" @ONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/generated/assets.S PROPERTIES OBJECT_DEPENDS "${_deps}")

# Linked only into programs that want the embedded assets; tests read the "assets" folder instead.
add_library(tc_assets OBJECT ${CMAKE_BINARY_DIR}/generated/assets.S
                             ${CMAKE_BINARY_DIR}/generated/assets_table.cpp)
target_include_directories(tc_assets PRIVATE ${CMAKE_SOURCE_DIR}/src)
