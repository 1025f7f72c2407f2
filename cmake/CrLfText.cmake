# cmake -DSOURCE=<text> -DOUTPUT=<file> -P CrLfText.cmake
# Writes a UTF-8 text source with CR LF line ends, as the system's ini readers expect
# (sources are kept with LF in the repository).
file(READ ${SOURCE} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
get_filename_component(dir ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${dir})
file(WRITE ${OUTPUT}.tmp "${text}")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
