# The decompression libraries of the CHD reader, from the system: zlib, liblzma,
# libzstd and libFLAC. Under the 32-bit toolchain the search finds their
# i386 builds through the toolchain's library architecture.
find_package(ZLIB REQUIRED)
find_package(LibLZMA REQUIRED)

find_path(CV_ZSTD_INCLUDE_DIR zstd.h REQUIRED)
find_library(CV_ZSTD_LIBRARY zstd REQUIRED)
add_library(cv_zstd INTERFACE)
target_include_directories(cv_zstd SYSTEM INTERFACE ${CV_ZSTD_INCLUDE_DIR})
target_link_libraries(cv_zstd INTERFACE ${CV_ZSTD_LIBRARY})

find_path(CV_FLAC_INCLUDE_DIR FLAC/stream_decoder.h REQUIRED)
find_library(CV_FLAC_LIBRARY FLAC REQUIRED)
add_library(cv_flac INTERFACE)
target_include_directories(cv_flac SYSTEM INTERFACE ${CV_FLAC_INCLUDE_DIR})
target_link_libraries(cv_flac INTERFACE ${CV_FLAC_LIBRARY})

add_library(cv_codecs INTERFACE)
target_link_libraries(cv_codecs INTERFACE ZLIB::ZLIB LibLZMA::LibLZMA cv_zstd cv_flac)
