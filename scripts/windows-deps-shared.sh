# Sourced by windows-deps.sh (and its test): taking a dependency already built by that script
# from a shared folder of archives, one per dependency folder (`<folder>.tar.gz`, the folder
# with its `.complete` marker inside) and a `SHA256SUMS` file naming each archive's checksum.
# An archive is used only when its name is exactly the folder this machine's script would build
# and its checksum is the one listed; anything else means building from source.

# The upstream version `apt-get source` would unpack for a source package, read from the .dsc
# file name it prints (`pkg_1:2.3-4.dsc` gives `2.3`), as the folder `pkg-2.3` will be named.
# Reads `apt-get source --print-uris` output on stdin; prints nothing when there is no .dsc.
dsc_upstream_version() {
  local pkg="$1" line file version
  while read -r _ file _; do
    case "$file" in
      "${pkg}_"*.dsc) line="$file"; break ;;
    esac
  done
  [ -n "${line:-}" ] || return 1
  version="${line#"${pkg}_"}"
  version="${version%.dsc}"
  version="${version#*:}"
  # A Debian revision follows the last hyphen; a native package has none.
  case "$version" in *-*) version="${version%-*}" ;; esac
  echo "$version"
}

# The address of the .dsc file in `apt-get source --print-uris` output on stdin.
dsc_uri() {
  local pkg="$1" uri file
  while read -r uri file _; do
    case "$file" in
      "${pkg}_"*.dsc) tr -d "'" <<<"$uri"; return 0 ;;
    esac
  done
  return 1
}

# Succeeds when $shared holds $folder.tar.gz whose checksum SHA256SUMS lists and matches;
# otherwise prints why not (one line) and fails.
shared_archive_check() {
  local shared="$1" folder="$2"
  local archive="$folder.tar.gz"
  if [ ! -d "$shared" ]; then echo "no shared folder $shared"; return 1; fi
  if [ ! -f "$shared/$archive" ]; then
    local others
    others=$(cd "$shared" && ls -- "${folder%%-*}"-*.tar.gz 2>/dev/null | paste -sd ' ' || true)
    echo "no $archive in $shared${others:+ (it holds $others: another recipe or version)}"
    return 1
  fi
  local want got
  want=$(awk -v f="$archive" '$2 == f || $2 == "*" f { print $1; exit }' \
    "$shared/SHA256SUMS" 2>/dev/null || true)
  if [ -z "$want" ]; then echo "$archive has no checksum in $shared/SHA256SUMS"; return 1; fi
  got=$(sha256sum <"$shared/$archive" | cut -d' ' -f1)
  if [ "$got" != "$want" ]; then echo "$archive does not match its checksum"; return 1; fi
}

# Unpacks $shared/$folder.tar.gz into $cache/$folder through a folder of its own, so that a
# failed or stopped unpack leaves nothing that looks complete. Prints why on failure.
shared_archive_unpack() {
  local shared="$1" folder="$2" cache="$3"
  local tmp
  tmp=$(mktemp -d "$cache/.unpack.XXXXXX")
  if ! tar -xzf "$shared/$folder.tar.gz" -C "$tmp" 2>/dev/null; then
    rm -rf "$tmp"; echo "$folder.tar.gz could not be unpacked"; return 1
  fi
  if [ "$(ls -A "$tmp")" != "$folder" ] || [ ! -f "$tmp/$folder/.complete" ]; then
    rm -rf "$tmp"; echo "$folder.tar.gz does not hold $folder/.complete alone"; return 1
  fi
  rm -rf "${cache:?}/$folder"
  mv "$tmp/$folder" "$cache/$folder"
  rmdir "$tmp"
}
