#!/usr/bin/env bash
# Sets up and starts the program on a private local database with demo data.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"
echo "== Folioark: checking the Debian packages it needs (missing ones are installed)"
scripts/deps.sh
# Only the two programs: the tests are ./test.sh's to build, the benchmarks their own scripts'.
if [ -x build/bin/Folioark_VorevAro ]; then
  echo "== Building the two programs into build/ (only what changed)"
else
  echo "== Building the two programs into build/: the first build takes several minutes (later ones seconds)."
  echo "   Progress: [percent done  steps done/all steps] and the file being compiled."
fi
NINJA_STATUS="[%p %f/%t] " scripts/build.sh Release Folioark_VorevAro FolioarkUpdate_VorevAro

mkdir -p var
export FOLIOARK_CONFIG=$root/var/folioark.ini
first=0
[ -d var/db/data/mysql ] || first=1
if [ "$first" = 1 ]; then
  echo "== Starting the private database in var/db/: first run, so it is created and loaded with demo data"
else
  echo "== Starting the private database in var/db/"
fi
scripts/db.sh start >/dev/null
# A throw-away password of 16 letters and digits.
new_password() { head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 16; }
if [ ! -f "$FOLIOARK_CONFIG" ]; then
  password=$(new_password)
  password2=$(new_password)
  ftp_password=$(new_password)
  # The settings and the signing key are made private; what the program writes later is not.
  user_umask=$(umask)
  umask 077
  # The demo release server signs with a key of its own, kept in var/.
  [ -f var/release-signing.pem ] || scripts/make_release.py keygen var/release-signing.pem >var/release-public.txt
  public_key=$(scripts/make_release.py pubkey var/release-signing.pem)
  # Written by the shell itself, so that no password goes on a command line.
  section=
  while IFS= read -r line || [ -n "$line" ]; do
    case $line in \[*) section=$line ;; esac
    if [ "$section" = "[database]" ]; then
      case $line in
        socket=*) line="socket=$root/var/db/mysqld.sock" ;;
        password=*) line="password=$password" ;;
      esac
    elif [ "$section" = "[database2]" ]; then
      case $line in
        socket=*) line="socket=$root/var/db/mysqld.sock" ;;
        password=*) line="password=$password2" ;;
      esac
    elif [ "$section" = "[update]" ]; then
      case $line in
        password=*) line="password=$ftp_password" ;;
        public_key=*) line="public_key=$public_key" ;;
      esac
    fi
    printf '%s\n' "$line"
  done <folioark.ini.example >"$FOLIOARK_CONFIG"
  chmod 600 "$FOLIOARK_CONFIG"
  umask "$user_umask"
  printf '%s\n' "$password" | scripts/db.sh grant
  printf '%s\n' "$password2" | FOLIOARK_DB_NAME=folioark_marc2 scripts/db.sh grant
elif [ "$first" = 1 ]; then
  # The database was made anew (var/db removed) under settings kept from before: its accounts get the
  # passwords those settings hold.
  source scripts/settings.sh
  setting "$FOLIOARK_CONFIG" database password | scripts/db.sh grant
  if grep -q '^\[database2\]' "$FOLIOARK_CONFIG"; then
    setting "$FOLIOARK_CONFIG" database2 password | FOLIOARK_DB_NAME=folioark_marc2 scripts/db.sh grant
  fi
fi
# A settings file made before the second MARC database came gets its section, with an account of its own.
if ! grep -q '^\[database2\]' "$FOLIOARK_CONFIG"; then
  password2=$(new_password)
  printf '\n[database2]\ndriver=QMYSQL\nsocket=%s\nname=folioark_marc2\nuser=folioark_marc2\npassword=%s\n' \
    "$root/var/db/mysqld.sock" "$password2" >>"$FOLIOARK_CONFIG"
  printf '%s\n' "$password2" | FOLIOARK_DB_NAME=folioark_marc2 scripts/db.sh grant
fi
if [ "$first" = 1 ]; then
  scripts/db.sh reset
else
  # A database made by an earlier version gets what the schema has gained since (its rows stay); the
  # first time after an update of a large database this can take minutes.
  echo "== Bringing the database's tables up to date (db/schema)"
  scripts/db.sh upgrade
fi
# Settings written before the menu layouts existed: choose the complete layout, as the example does.
grep -q '^\[menu\]' "$FOLIOARK_CONFIG" || printf '\n[menu]\nlayout=complete\n' >>"$FOLIOARK_CONFIG"
# The second MARC database (a second schema on the same server), loaded once with its demo records.
schemas=$(FOLIOARK_DB_NAME=information_schema scripts/db.sh sql \
  "select schema_name from schemata where schema_name = 'folioark_marc2'")
case $schemas in
  *folioark_marc2*) FOLIOARK_DB_NAME=folioark_marc2 FOLIOARK_DB_SET=marc2 scripts/db.sh upgrade ;;
  *) FOLIOARK_DB_NAME=folioark_marc2 FOLIOARK_DB_SET=marc2 scripts/db.sh reset >/dev/null ;;
esac
# The updater asks this private release server at every start (an empty tree: nothing to install).
echo "== Starting the private release server for the updater"
scripts/release_server.sh start
echo "== Starting Folioark. Demo login: id admin, password admin1234 (office haneul, admin level 9)"
exec "$root/build/bin/Folioark_VorevAro"
