#!/usr/bin/env bash
# Sets up and starts the program on a private local database with demo data.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"
scripts/deps.sh
scripts/build.sh Release

mkdir -p var
export FOLIOARK_CONFIG=$root/var/folioark.ini
first=0
[ -d var/db/data/mysql ] || first=1
scripts/db.sh start >/dev/null
if [ ! -f "$FOLIOARK_CONFIG" ]; then
  password=$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 16)
  umask 077
  # Only the database section: the FTP account of the updater keeps its own (empty) password.
  sed -e "/^\[database\]/,/^\[/ { s#^socket=.*#socket=$root/var/db/mysqld.sock#; s#^password=.*#password=$password# }" \
    folioark.ini.example >"$FOLIOARK_CONFIG"
  chmod 600 "$FOLIOARK_CONFIG"
  scripts/db.sh grant "$password"
fi
if [ "$first" = 1 ]; then
  scripts/db.sh reset
fi
echo "Demo login: id admin, password admin1234 (office haneul, admin level 9)"
exec "$root/build/bin/Folioark_VorevAro"
