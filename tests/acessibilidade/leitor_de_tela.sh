#!/usr/bin/env bash
# Runs the program on its own Xvfb display and accessibility bus, with a real project of 400 records among
# enough others for the launcher's list to scroll, and lets leitor_de_tela.py read it as a screen reader does.
# Usage: leitor_de_tela.sh CORVELA_LAB CORVELA_CLI
set -euo pipefail
aqui=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" = "--dentro" ]; then
  # Inside the private session bus and display: the accessibility bus, the program, the reader.
  programa=$2 projeto=$3
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  barramento=$!
  QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$programa" &
  pid=$!
  status=0
  /usr/bin/python3 "$aqui/leitor_de_tela.py" "$pid" "$projeto" 400 || status=$?
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid" || echo "FALHA: o programa terminou com o código $?"
    status=1
  fi
  kill "$pid" "$barramento" 2>/dev/null || true
  wait 2>/dev/null || true
  exit "$status"
fi

programa=$1 cli=$2
raiz=$(mktemp -d)
trap 'rm -rf "$raiz"' EXIT
export HOME="$raiz/home" XDG_RUNTIME_DIR="$raiz/runtime" XDG_CONFIG_HOME="$raiz/config" XDG_DATA_HOME="$raiz/data"
export CORVELALAB_PROJECTS_FILE="$raiz/projects.json" CORVELALAB_LOG_FILE="$raiz/operacoes.log"
export CORVELALAB_DATA_DIR="$raiz/dados" CORVELALAB_CREDENTIALS_FILE="$raiz/credenciais"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY

/usr/bin/python3 - "$raiz/corpus.csv" <<'PY'
import csv, sys
with open(sys.argv[1], "w", newline="", encoding="utf-8") as arquivo:
    escritor = csv.writer(arquivo)
    escritor.writerow(["comment_id", "video_id", "autor", "texto"])
    for i in range(400):
        escritor.writerow([f"c{i:04d}", f"video{i % 7}", f"autor{i}", f"Comentário {i} sobre a ciclovia da cidade"])
PY
for i in $(seq 1 11); do "$cli" criar-projeto "$raiz/projetos" "Outro estudo $i" >/dev/null; done
pasta=$("$cli" criar-projeto --json "$raiz/projetos" "Estudo acessível" | /usr/bin/python3 -c \
  'import json, sys; print(json.load(sys.stdin)["pasta"])')
"$cli" importar "$pasta" "$raiz/corpus.csv" >/dev/null

xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- bash "$aqui/leitor_de_tela.sh" --dentro "$programa" \
  "Estudo acessível"
