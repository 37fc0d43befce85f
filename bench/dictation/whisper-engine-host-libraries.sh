#!/bin/sh
# Fails when the Whisper engine's host asks for a shared library beyond those the engine uses
# (Qt Core, ICU, cld2 for the language check, libcrypto for the model's digest, the OpenMP runtime
# of whisper.cpp, and the C and C++ runtimes). A link that takes in the Parakeet runtime or the
# downloads again brings OpenBLAS, Qt Network and xkbcommon with them, and every start of the
# process loads them all: the benchmark would then time our link, not the engine.
#   whisper-engine-host-libraries.sh HOST
set -eu
program="$1"
engine_libraries="libQt6Core.so.6 libicuuc.so.72 libicui18n.so.72 libcld2.so.0 libcrypto.so.3 libgomp.so.1
libstdc++.so.6 libm.so.6 libgcc_s.so.1 libc.so.6 ld-linux-x86-64.so.2"
dynamic=$(readelf --dynamic "$program")
needed=$(printf '%s\n' "$dynamic" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
if [ -z "$needed" ]; then
  echo "$program names no shared library: not the program this check knows" >&2
  exit 1
fi
extra=""
for library in $needed; do
  case " $(echo $engine_libraries) " in
    *" $library "*) ;;
    *) extra="$extra $library" ;;
  esac
done
if [ -n "$extra" ]; then
  echo "The Whisper engine's host loads libraries the engine does not use:$extra" >&2
  exit 1
fi
