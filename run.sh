#!/usr/bin/env bash
# Sets up and starts the program on a private local database with demo data.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"
scripts/deps.sh
# Only the two programs: the tests and benchmarks are ./test.sh's to build.
scripts/build.sh Release Folioark_VorevAro FolioarkUpdate_VorevAro

mkdir -p var
export FOLIOARK_CONFIG=$root/var/folioark.ini
first=0
[ -d var/db/data/mysql ] || first=1
scripts/db.sh start >/dev/null
if [ ! -f "$FOLIOARK_CONFIG" ]; then
  password=$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 16)
  umask 077
  # Written by the shell itself, so that the password goes on no command line; only the database
  # section: the updater's FTP account keeps its own (empty) password.
  section=
  while IFS= read -r line || [ -n "$line" ]; do
    case $line in \[*) section=$line ;; esac
    if [ "$section" = "[database]" ]; then
      case $line in
        socket=*) line="socket=$root/var/db/mysqld.sock" ;;
        password=*) line="password=$password" ;;
      esac
    fi
    printf '%s\n' "$line"
  done <folioark.ini.example >"$FOLIOARK_CONFIG"
  chmod 600 "$FOLIOARK_CONFIG"
  printf '%s\n' "$password" | scripts/db.sh grant
fi
if [ "$first" = 1 ]; then
  scripts/db.sh reset
fi
echo "Demo login: id admin, password admin1234 (office haneul, admin level 9)"
exec "$root/build/bin/Folioark_VorevAro"
