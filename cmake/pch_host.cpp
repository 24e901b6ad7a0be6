// The source the precompiled headers are built beside (cmake/NivolaPrecompiledHeaders.cmake): it
// holds nothing of its own.
