# cmake -DHEADER=<file.gch> -P pch_checksum.cmake: writes <file.gch>.sum, the header's checksum,
# which the compiler cache hashes in place of the header's own bytes (scripts/ccache-env).
file(SHA256 ${HEADER} checksum)
file(WRITE ${HEADER}.sum "${checksum}\n")
