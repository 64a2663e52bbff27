#!/usr/bin/env bash
# Builds every release file of the commit checked out (HEAD) into one folder, with SHA256SUMS:
#   zsolve_<version>_amd64.deb and zsolve-<version>-1.x86_64.rpm (zsolve linked against the
#   system's shared libraries, cpack), zsolve-<version>-linux-x86_64.tar.gz (the portable zsolve,
#   with the C++ runtime linked in, cpack), zsolve-<version>-windows-x86_64.zip (mingw-w64 build,
#   cpack) and zsolve-<version>.tar.gz (the sources, git archive).
# The build starts from a fresh copy of the commit, and the packages are dated at the day of the
# release in CHANGELOG.md, so that the same commit gives the same files wherever and whenever it
# is built (tools/release/check-reproducible.sh). Uncommitted changes are not part of it.
# Usage: tools/release/make-release.sh <output folder> [work folder, default a temporary one]
# Needs: cmake, g++, g++-mingw-w64-x86-64-posix, rpm (rpmbuild), zip, git, gzip. JOBS sets the
# build jobs.
set -euo pipefail
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 <output folder> [work folder]" >&2
  exit 2
fi
# Both folders start empty: nothing of an earlier build is mixed in.
for folder in "$@"; do
  if [ -n "$(ls -A "$folder" 2>/dev/null)" ]; then
    echo "make-release: $folder is not empty" >&2
    exit 2
  fi
done
root=$(cd "$(dirname "$0")/../.." && pwd)
jobs=${JOBS:-2}
mkdir -p "$1"
out=$(cd "$1" && pwd)
if [ $# -eq 2 ]; then
  mkdir -p "$2"
  work=$(cd "$2" && pwd)
else
  work=$(mktemp -d -t zsolve-release.XXXXXX)
  trap 'rm -rf "$work"' EXIT
fi

# rpmbuild cannot build in a folder whose path has a blank.
if [[ "$work" == *" "* ]]; then
  echo "make-release: the work folder must have no blank in its path: $work" >&2
  exit 2
fi

for tool in cmake cpack g++ x86_64-w64-mingw32-g++-posix rpmbuild zip git gzip; do
  command -v "$tool" >/dev/null || {
    echo "make-release: $tool is missing" >&2
    exit 1
  }
done

commit=$(git -C "$root" rev-parse HEAD)
if [ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]; then
  echo "make-release: uncommitted changes are left out: building $commit" >&2
fi
# The packages are dated at the day of the release in CHANGELOG.md, as the changelogs and the
# manual page are (packaging/CMakeLists.txt), whoever builds them and whenever.
unset SOURCE_DATE_EPOCH
# The packaged files get their modes from packaging/staged_files.cmake, but the .deb keeps the
# modes of its own parts, which CPack creates under the umask.
umask 022

# run LOG COMMAND...: the command's output goes to LOG, and is shown when the command fails.
run() {
  local log=$1
  shift
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    echo "make-release: failed: $*" >&2
    exit 1
  fi
}

# git archive as the commit holds the files, whatever the builder's git settings: no line-end
# conversion (core.autocrlf, core.eol), no attributes of the builder's own (core.attributesFile),
# git's default modes (tar.umask).
archive() {
  git -C "$root" -c core.autocrlf=false -c core.eol=lf -c core.attributesFile=/dev/null \
    -c tar.umask=0002 archive --format=tar "$@" "$commit"
}

# The files as they are in the commit; -m gives them the time of the copy, not of the commit.
source="$work/source"
mkdir -p "$source"
archive | tar -x -m -C "$source"

echo "== Linux: zsolve for the .deb and the .rpm, and the portable one for the .tar.gz"
# configure_linux FOLDER [OPTION...]
configure_linux() {
  local folder=$1
  shift
  run "$work/$folder-configure.log" cmake -S "$source" -B "$work/$folder" \
    -DCMAKE_BUILD_TYPE=Release -DZSOLVE_WERROR=ON -DBUILD_TESTING=OFF "$@"
  run "$work/$folder-build.log" cmake --build "$work/$folder" -j "$jobs"
}
configure_linux linux
(cd "$work/linux" && run "$work/linux-cpack.log" cpack -G "DEB;RPM" -B "$work/packages")
configure_linux linux-portable -DZSOLVE_PORTABLE=ON
(cd "$work/linux-portable" && run "$work/linux-portable-cpack.log" cpack -G TGZ -B "$work/packages")

echo "== Windows: zsolve.exe and the .zip"
run "$work/windows-configure.log" cmake -S "$source" -B "$work/windows" -DCMAKE_BUILD_TYPE=Release \
  -DZSOLVE_WERROR=ON -DCMAKE_TOOLCHAIN_FILE="$source/cmake/mingw-w64.cmake"
run "$work/windows-build.log" cmake --build "$work/windows" -j "$jobs"
(cd "$work/windows" && run "$work/windows-cpack.log" cpack -G ZIP -B "$work/packages")

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$work/linux/CMakeCache.txt")
echo "== the sources"
# gzip -n: neither a name nor a time in the header; git's own gzip differs between versions.
archive --prefix="zsolve-$version/" | gzip -n -9 >"$work/packages/zsolve-$version.tar.gz"

files=(
  "zsolve_${version}_amd64.deb"
  "zsolve-${version}-1.x86_64.rpm"
  "zsolve-${version}-linux-x86_64.tar.gz"
  "zsolve-${version}-windows-x86_64.zip"
  "zsolve-${version}.tar.gz"
)
rm -f "$out/SHA256SUMS"
for file in "${files[@]}"; do
  cp "$work/packages/$file" "$out/"
done
(cd "$out" && sha256sum "${files[@]}" >SHA256SUMS)
echo "== zsolve $version, commit $commit, in $out"
(cd "$out" && ls -l "${files[@]}" SHA256SUMS)
