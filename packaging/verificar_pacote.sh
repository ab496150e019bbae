#!/usr/bin/env bash
# Builds the Debian package from a build folder into a temporary folder and checks it as an installer would
# meet it: the files it holds, the dependencies computed from the linked libraries, corvela-cli running from
# the package's own contents, and lintian. Usage: verificar_pacote.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
temp=$(mktemp -d)
trap 'rm -rf "$temp"' EXIT

falhar() {
  echo "FALHA: $*"
  exit 1
}

cpack --config "$build/CPackConfig.cmake" -B "$temp/saida" >"$temp/cpack.log" 2>&1 || {
  cat "$temp/cpack.log"
  falhar "o CPack não gerou o pacote"
}
pacotes=("$temp"/saida/corvela-lab_*_amd64.deb)
[ -f "${pacotes[0]}" ] || falhar "nenhum corvela-lab_*_amd64.deb em $temp/saida"
deb=${pacotes[0]}

conteudo=$(dpkg-deb -c "$deb" | awk '{print $6}')
for arquivo in \
  ./usr/bin/corvela-lab \
  ./usr/bin/corvela-cli \
  ./usr/share/corvela-lab/config.yaml \
  ./usr/share/corvela-lab/logo.png \
  ./usr/share/applications/corvela-lab.desktop \
  ./usr/share/icons/hicolor/scalable/apps/corvela-lab.svg \
  ./usr/share/icons/hicolor/48x48/apps/corvela-lab.png \
  ./usr/share/icons/hicolor/256x256/apps/corvela-lab.png \
  ./usr/share/metainfo/lab.corvela.CorvelaLab.metainfo.xml \
  ./usr/share/doc/corvela-lab/copyright \
  ./usr/share/doc/corvela-lab/changelog.Debian.gz; do
  grep -qxF "$arquivo" <<<"$conteudo" || falhar "o pacote não contém $arquivo"
done

dependencias=$(dpkg-deb -f "$deb" Depends)
for biblioteca in libqt6widgets6 libsqlite3-0 libcurl4 qt6-qpa-plugins; do
  grep -q "$biblioteca" <<<"$dependencias" || falhar "Depends não cita $biblioteca: $dependencias"
done

dpkg-deb -x "$deb" "$temp/raiz"
"$temp/raiz/usr/bin/corvela-cli" --help >"$temp/ajuda.txt" || falhar "corvela-cli --help terminou com erro"
grep -q "criar-projeto" "$temp/ajuda.txt" || falhar "a ajuda de corvela-cli não lista os comandos"
# lintian fails on any error; its warnings are shown in the test's output.
status=0
lintian --fail-on error "$deb" >"$temp/lintian.txt" 2>&1 || status=$?
cat "$temp/lintian.txt"
[ "$status" -eq 0 ] || falhar "lintian encontrou erros no pacote"
echo "ok: $(basename "$deb")"
