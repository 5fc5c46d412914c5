#!/usr/bin/env bash
# Packs the built programs as a Debian package, checks what it holds and asks for, unpacks it into a
# temporary root and runs the tool from there on the samples.
# Arguments: the cpack program, the build folder, the source folder, the version, and "hardened" when
# the build took the distribution's hardening flags (a sanitizer build does not).
set -euo pipefail
cpack=$1 build=$2 source=$3 version=$4 hardening=${5:-hardened}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >/dev/null
deb=$(ls "$work"/out/velmora_"$version"_*.deb) || fail "no velmora_${version}_ARCH.deb written"

# The file list, symbolic links with their targets, directories left out.
expected=(
  ./usr/bin/velmora
  ./usr/bin/velmora-cli
  ./usr/libexec/velmora/velmora-documents
  ./usr/share/applications/org.example.Velmora.desktop
  ./usr/share/metainfo/org.example.Velmora.metainfo.xml
  ./usr/share/mime/packages/velmora-lrm.xml
  ./usr/share/icons/hicolor/scalable/apps/velmora.svg
  ./usr/share/man/man1/velmora.1.gz
  ./usr/share/man/man1/velmora-cli.1.gz
  ./usr/share/doc/velmora/changelog.gz
  ./usr/share/doc/velmora/copyright
  ./usr/share/doc/velmora/README.md
)
sizes=(16 22 24 32 48 64 128 256)
for size in "${sizes[@]}"; do
  expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/velmora.png")
done
if [ -f "$source/resources/fontconfig/60-velmora-faces.conf" ]; then
  expected+=(
    ./usr/share/fontconfig/conf.avail/60-velmora-faces.conf
    "./etc/fonts/conf.d/60-velmora-faces.conf -> /usr/share/fontconfig/conf.avail/60-velmora-faces.conf"
  )
fi
actual=$(dpkg-deb -c "$deb" | grep -v '^d' | sed -E 's/^([^ ]+ +){5}//' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
[ "$actual" = "$wanted" ] || fail "file list differs:"$'\n'"$(diff <(echo "$wanted") <(echo "$actual"))"
owners=$(dpkg-deb -c "$deb" | awk '{print $2}' | sort -u)
[ "$owners" = root/root ] || fail "files owned by $owners"

[ "$(dpkg-deb -f "$deb" Package)" = velmora ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version $(dpkg-deb -f "$deb" Version)"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture"
depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',' '\n' <<< "$depends" | sed -E 's/^ *([^ ]+).*/\1/')
# From the binaries, then the packages loaded at run time.
for package in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 \
               fonts-arphic-uming fonts-arphic-ukai fonts-liberation fonts-wqy-microhei qt6-translations-l10n \
               qt6-image-formats-plugins libqt6svg6; do
  grep -qx -- "$package" <<< "$names" || fail "Depends lacks $package: $depends"
done
recommends=$(dpkg-deb -f "$deb" Recommends)
grep -qE '(^|, )xdg-utils(,|$)' <<< "$recommends" || fail "Recommends lacks xdg-utils: $recommends"

root="$work/root"
dpkg -x "$deb" "$root"

desktop-file-validate "$root/usr/share/applications/org.example.Velmora.desktop" || fail "desktop entry invalid"
metainfo="$root/usr/share/metainfo/org.example.Velmora.metainfo.xml"
validation=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "AppStream description invalid: $validation"
grep -q "<release version=\"$version\" date=\"[0-9]\{4\}-[0-9][0-9]-[0-9][0-9]\"/>" "$metainfo" || fail "no release $version"
launchable=$(sed -nE 's|.*<launchable type="desktop-id">(.*)</launchable>.*|\1|p' "$metainfo")
[ -f "$root/usr/share/applications/$launchable" ] || fail "the AppStream description launches $launchable, not packaged"

# The distribution's hardening: read-only relocations bound at load, position-independent, stack
# protector and fortified calls. A fortified build calls the checking printf family always; other
# calls are checked only where the compiler knows a buffer's size, so a program may have none of those.
# A sanitizer build brings its own checks instead; its package is checked for the rest.
if [ "$hardening" = hardened ]; then
  fortified=0
  for program in usr/bin/velmora usr/bin/velmora-cli usr/libexec/velmora/velmora-documents; do
    elf="$root/$program"
    readelf -lW "$elf" | grep -q GNU_RELRO || fail "$program: no RELRO"
    readelf -dW "$elf" | grep -qE '\((BIND_NOW|FLAGS_1)\).*NOW' || fail "$program: not bound at load"
    readelf -hW "$elf" | grep -qE 'Type: +DYN' || fail "$program: not position-independent"
    imports=$(readelf --dyn-syms -W "$elf" | awk '$7 == "UND" {sub(/@.*/, "", $8); print $8}')
    grep -qx '__stack_chk_fail' <<< "$imports" || fail "$program: no stack protector"
    unchecked=$(grep -xE 'v?f?printf|dprintf' <<< "$imports" | tr '\n' ' ') || true
    [ -z "$unchecked" ] || fail "$program: calls without the fortified checks: $unchecked"
    # Read whole, not with grep -q: an early exit would break the pipe, which pipefail takes for a failure.
    checked=$(grep -vx '__stack_chk_fail' <<< "$imports" | grep -E '^__[a-z0-9_]+_chk$' || true)
    [ -z "$checked" ] || fortified=1
  done
  [ "$fortified" = 1 ] || fail "no program calls a fortified function"
fi
cp -r "$root/usr/share/mime" "$work/mime"
update-mime-database "$work/mime" || fail "type definition rejected"
grep -qx '50:application/x-velmora-lrm:\*.lrm' "$work/mime/globs2" || fail "no *.lrm glob in the MIME database"
for size in "${sizes[@]}"; do
  # The width and height in a PNG's header, as big-endian numbers at bytes 16 and 20.
  read -r width height < <(od -An -tu4 --endian=big -j16 -N8 "$root/usr/share/icons/hicolor/${size}x${size}/apps/velmora.png")
  [ "$width $height" = "$size $size" ] || fail "icon ${size}x$size is ${width}x$height"
done

cli="$root/usr/bin/velmora-cli"
"$cli" show "$source/samples/王秀兰.lrm" > "$work/show.json"
grep -q '"name": *"王秀兰"' "$work/show.json" || fail "show: $(head -c 300 "$work/show.json")"
"$cli" pdf --out "$work/forms.pdf" "$source/samples/王秀兰.lrm" "$source/samples/李明远.lrm"
pages=$(pdfinfo "$work/forms.pdf" | awk '/^Pages:/ {print $2}')
[ "$pages" = 4 ] || fail "pdf has $pages pages, not 4"
echo "package $deb: files, fields and programs as expected"
