# Every library comes from Debian's packages; nothing is vendored or fetched at build time.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(fmt REQUIRED)
find_package(glm REQUIRED)
pkg_check_modules(LZ4 REQUIRED IMPORTED_TARGET liblz4)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(ENET REQUIRED IMPORTED_TARGET libenet)
pkg_check_modules(HIREDIS REQUIRED IMPORTED_TARGET hiredis)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
# SHA-256 for the lobby's forwarded log prefix (the session travels only as a digest).
find_package(OpenSSL REQUIRED)

if(KORVANE_TESTS)
  find_package(GTest REQUIRED)
  # Test-only HTTPS servers; the .pc file also carries the OpenSSL switch.
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
if(KORVANE_BENCH)
  find_package(benchmark REQUIRED)
endif()
