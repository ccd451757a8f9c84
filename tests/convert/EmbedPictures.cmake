# Writes the pictures of the header table into a source file, as byte
# arrays, so that every build (the Windows one under Wine too) carries them.
# -DPICTURES=<folder> -DOUTPUT=<file>
file(GLOB files RELATIVE ${PICTURES} ${PICTURES}/*.*)
list(FILTER files EXCLUDE REGEX "\\.sh$")
set(entries "")
foreach(name IN LISTS files)
  file(READ ${PICTURES}/${name} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND entries "    {\"${name}\", {${bytes}}},\n")
endforeach()
file(WRITE ${OUTPUT}.new "// Made by EmbedPictures.cmake from tests/convert/pictures.\n{\n${entries}}\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
