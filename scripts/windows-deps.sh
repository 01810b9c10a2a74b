#!/usr/bin/env bash
# Cross-builds the Windows edition's libraries with mingw-w64 from Debian's own source packages:
# zlib, minizip, libcurl on Windows' TLS (Schannel), GoogleTest from libgtest-dev's sources, and
# libsodium. Usage: windows-deps.sh <prefix>. Headers and static libraries land in <prefix>; a
# second run with the same versions does nothing. libsodium has a stamp of its own, so that a
# prefix made before it was needed only gains it.
set -euo pipefail
prefix=$(realpath -m "$1")
stamp="$prefix/.built-v1"
sodium_stamp="$prefix/.built-sodium-v1"
[ -f "$stamp" ] && [ -f "$sodium_stamp" ] && exit 0

host=x86_64-w64-mingw32
export CC=$host-gcc-posix CXX=$host-g++-posix AR=$host-ar RANLIB=$host-ranlib
jobs=$(nproc)
src="$prefix/src"
[ -f "$stamp" ] || rm -rf "$prefix"
rm -rf "$src"
mkdir -p "$src" "$prefix/include/minizip" "$prefix/lib"

# apt-get source needs source lists. They are added for the main archive only: its security mirror
# does not always carry sources, and the main archive's versions build the same way.
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if ! apt-get source --print-uris zlib >/dev/null 2>&1; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    awk 'BEGIN { RS = ""; ORS = "\n" } NR == 1 { sub(/Types: deb/, "Types: deb-src"); print }' \
      /etc/apt/sources.list.d/debian.sources | $sudo tee /etc/apt/sources.list.d/deb-src.sources >/dev/null
  else
    sed -n '0,/^deb /s/^deb /deb-src /p' /etc/apt/sources.list | $sudo tee /etc/apt/sources.list.d/deb-src.list >/dev/null
  fi
  $sudo apt-get -o DPkg::Lock::Timeout=900 update -qq
fi
sources() {  # sources <source package...>: unpacked into $src
  (cd "$src" && apt-get source -qq "$@" 2>&1 | grep -v "unsandboxed as root\|^dpkg-source: info" || true)
}

base_libraries() {
  sources zlib minizip curl
  [ -n "$(find "$src" -maxdepth 1 -type d -name 'curl-*')" ]

  # GoogleTest builds on one core meanwhile: curl's configure runs its checks one at a time.
  (
    cmake -S /usr/src/googletest -B "$src/googletest-build" \
      -DCMAKE_TOOLCHAIN_FILE="$(dirname "$(realpath "$0")")/../cmake/mingw-w64.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
    cmake --build "$src/googletest-build" >/dev/null
    cmake --install "$src/googletest-build" >/dev/null
  ) &
  gtest=$!

  echo "== zlib and minizip"
  # Debian's zlib source carries no Windows makefile; its library is a plain list of C files.
  zlib=$(find "$src" -maxdepth 1 -type d -name 'zlib-*')
  minizip=$(find "$src" -maxdepth 1 -type d -name 'minizip-*')
  objects=()
  compiles=()
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
    inftrees trees uncompr zutil; do
    $CC -O2 -c "$zlib/$f.c" -o "$src/z-$f.o" &
    compiles+=($!)
    objects+=("$src/z-$f.o")
  done
  wait "${compiles[@]}"
  $AR rcs "$prefix/lib/libz.a" "${objects[@]}"
  cp "$zlib/zlib.h" "$zlib/zconf.h" "$prefix/include/"
  # zip.c writes the tests' fixtures; the sources' own warnings are not ours to fix.
  for f in ioapi unzip zip iowin32; do
    $CC -O2 -w -I"$zlib" -c "$minizip/$f.c" -o "$src/minizip-$f.o"
  done
  $AR rcs "$prefix/lib/libminizip.a" "$src"/minizip-*.o
  cp "$minizip"/{ioapi,unzip,zip,iowin32,crypt}.h "$prefix/include/minizip/"

  echo "== libcurl (Schannel)"
  curl=$(find "$src" -maxdepth 1 -type d -name 'curl-*' | head -1)
  # HTTP and HTTPS only: the launcher fetches one package.
  (cd "$curl" && ./configure -q --disable-dependency-tracking --host=$host --prefix="$prefix" \
    --disable-shared --enable-static --with-schannel --with-zlib="$prefix" --disable-ftp \
    --disable-file --disable-ldap --disable-ldaps --disable-rtsp --disable-dict --disable-telnet \
    --disable-tftp --disable-pop3 --disable-imap --disable-smtp --disable-gopher --disable-mqtt \
    --disable-smb --disable-manual --disable-ntlm-wb --without-libpsl --without-brotli \
    --without-zstd --without-nghttp2 --without-libidn2 --without-librtmp --without-libssh2 >/dev/null)
  make -s -C "$curl/lib" -j"$jobs" >/dev/null
  make -s -C "$curl/lib" install >/dev/null
  make -s -C "$curl/include" install >/dev/null

  wait "$gtest"
}

libsodium() {
  echo "== libsodium"
  sources libsodium
  local sodium
  sodium=$(find "$src" -maxdepth 1 -type d -name 'libsodium-*' | head -1)
  [ -n "$sodium" ]
  # Debian's source carries no generated configure script: autoreconf makes it, as Debian's own
  # build does.
  (cd "$sodium" && autoreconf -fi >/dev/null 2>&1 && ./configure -q --disable-dependency-tracking --host=$host --prefix="$prefix" \
    --disable-shared --enable-static >/dev/null)
  make -s -C "$sodium/src/libsodium" -j"$jobs" >/dev/null
  make -s -C "$sodium/src/libsodium" install >/dev/null
}

if [ ! -f "$stamp" ]; then
  base_libraries
  touch "$stamp"
fi
if [ ! -f "$sodium_stamp" ]; then
  libsodium
  touch "$sodium_stamp"
fi
rm -rf "$src"
