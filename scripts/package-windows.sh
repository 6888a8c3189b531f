#!/usr/bin/env bash
# Makes the Windows packages from a cross-build (built first when needed):
#   build-windows/tomeshel-<version>-win64.zip    the portable folder
#   build-windows/tomeshel-<version>-setup.exe    the per-user installer (NSIS)
# The folder holds tomeshel.exe, the DLLs and Qt plugins it loads (found from the executable's
# imports, nothing else), the images it shows, a read-me and the bundled libraries' licences.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-windows"
bash "$root/scripts/build-windows.sh" tomeshel

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
name="tomeshel-$version-win64"
stage="$build/package/$name"
rm -rf "$build/package"
mkdir -p "$stage"

mapfile -t dll_folders <"$build/dll-folders.txt"
qt_prefix="$(dirname "${dll_folders[0]}")"
objdump=x86_64-w64-mingw32-objdump

# The file of a DLL named in an import table, from the dependency and compiler folders; nothing
# for the system's own DLLs.
find_dll() {
  local folder
  for folder in "${dll_folders[@]}"; do
    find "$folder" -maxdepth 1 -iname "$1" -print -quit
  done | head -1
}

# Copies what a binary imports that is not the system's, and what that imports, beside the
# program.
declare -A copied=()
copy_imports() {
  local dll file
  for dll in $($objdump -p "$1" | sed -n 's/^\s*DLL Name: //p'); do
    [ -n "${copied[${dll,,}]:-}" ] && continue
    file="$(find_dll "$dll")"
    [ -z "$file" ] && continue
    copied[${dll,,}]=1
    cp "$file" "$stage/"
    copy_imports "$file"
  done
}

cp "$build/bin/tomeshel.exe" "$stage/"
copy_imports "$stage/tomeshel.exe"
# The Qt plugins the program loads: the Windows platform, the Windows styles, JPEG covers.
for plugin in platforms/qwindows.dll styles/qwindowsvistastyle.dll imageformats/qjpeg.dll; do
  mkdir -p "$stage/$(dirname "$plugin")"
  cp "$qt_prefix/plugins/$plugin" "$stage/$plugin"
  copy_imports "$stage/$plugin"
done
x86_64-w64-mingw32-strip --strip-unneeded "$stage"/*.exe "$stage"/*.dll "$stage"/*/*.dll

mkdir -p "$stage/image"
cp "$root/res/image/newicon.png" "$root/res/image/splash.png" "$stage/image/"
# Qt's own texts in Japanese: Debian's file, the same on every system.
mkdir -p "$stage/translations"
cp /usr/share/qt6/translations/qtbase_ja.qm "$stage/translations/"
sed 's/$/\r/' "$root/app/windows/README.txt" >"$stage/README.txt"

# The licences the bundled libraries ask to be shipped with them.
deps_src="$(bash "$root/scripts/windows-deps.sh" --sources | tail -1)"
licenses="$stage/licenses"
mkdir -p "$licenses/qt" "$licenses/qt-3rdparty"
qt_src="$(ls -d "$deps_src"/qt6-base-*/ | head -1)"
cp "$qt_src/LICENSES/LGPL-3.0-only.txt" "$qt_src/LICENSES/GPL-3.0-only.txt" \
   "$qt_src/LICENSES/GPL-2.0-only.txt" "$qt_src/LICENSES/Qt-GPL-exception-1.0.txt" "$licenses/qt/"
for third in "$qt_src"/src/3rdparty/*/; do
  case "$(basename "$third")" in android|gradle|wasm|xcb|VulkanMemoryAllocator|dbus-ifaces) continue ;; esac
  for f in "$third"{LICENSE,LICENCE,COPYING}* "$third"*-license.txt "$third"*-LICENSE.txt \
           "$third"docs/FTL.TXT; do
    [ -f "$f" ] && cp "$f" "$licenses/qt-3rdparty/$(basename "$third")-$(basename "$f")"
  done
done
cp "$(ls -d "$deps_src"/openssl-*/ | head -1)LICENSE.txt" "$licenses/openssl-LICENSE.txt"
jpeg_src="$(ls -d "$deps_src"/libjpeg-turbo-*/ | head -1)"
cp "$jpeg_src/LICENSE.md" "$licenses/libjpeg-turbo-LICENSE.md"
cp "$jpeg_src/README.ijg" "$licenses/libjpeg-turbo-README.ijg"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$licenses/mingw-w64-gcc-runtime-copyright.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$licenses/mingw-w64-runtime-copyright.txt"
cp /usr/share/common-licenses/GPL-3 "$licenses/GPL-3.txt"

# The portable zip also holds the empty data\ and thumb\ the program writes into.
zip_file="$build/$name.zip"
rm -f "$zip_file"
mkdir -p "$stage/data" "$stage/thumb"
(cd "$build/package" && zip -qr9 "$zip_file" "$name")
rmdir "$stage/data" "$stage/thumb"

# The installer: the same files, with an install and a removal command for each.
file_list="$build/package/install-files.nsh"
remove_list="$build/package/remove-files.nsh"
: >"$file_list"
: >"$remove_list"
(cd "$stage" && find . -type d | sort) | while read -r dir; do
  dir="${dir#./}"; [ "$dir" = "." ] && dir=""
  win_dir="${dir//\//\\}"
  echo "SetOutPath \"\$INSTDIR${win_dir:+\\$win_dir}\"" >>"$file_list"
  find "$stage/$dir" -maxdepth 1 -type f | sort | while read -r file; do
    echo "File \"$file\"" >>"$file_list"
    echo "Delete \"\$INSTDIR${win_dir:+\\$win_dir}\\$(basename "$file")\"" >>"$remove_list"
  done
done
echo "SetOutPath \"\$INSTDIR\"" >>"$file_list"
# Folders after their files, the deepest first; each only when empty.
(cd "$stage" && find . -mindepth 1 -type d | sort -r) | while read -r dir; do
  dir="${dir#./}"
  echo "RMDir \"\$INSTDIR\\${dir//\//\\}\"" >>"$remove_list"
done
setup_file="$build/tomeshel-$version-setup.exe"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DICON="$build/icons/tomeshel.ico" \
  -DFILE_LIST="$file_list" -DREMOVE_LIST="$remove_list" -DOUTFILE="$setup_file" \
  "$root/app/windows/installer.nsi"

echo "$zip_file"
echo "$setup_file"
