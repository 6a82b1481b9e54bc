#!/usr/bin/env bash
# The demo release server of ./run.sh: a private FTP server on loopback that serves var/release to the
# updater, with the account, password and signing key of var/folioark.ini. Usage: start | stop
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
var=$root/var
ini=${FOLIOARK_CONFIG:-$var/folioark.ini}
pidfile=$var/release-ftp.pid
portfile=$var/release-ftp.port

source "$root/scripts/settings.sh"

running() { [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null; }

case ${1:-} in
  start)
    running && exit 0
    mkdir -p "$var/release"
    rm -f "$portfile"
    FOLIOARK_FTP_PASSWORD=$(setting "$ini" update password) \
      setsid /usr/bin/python3 "$root/scripts/ftp_server.py" --root "$var/release" --user "$(setting "$ini" update user)" \
      --port-file "$portfile" --log "$var/release-ftp.log" </dev/null >/dev/null 2>&1 &
    echo $! >"$pidfile"
    for _ in $(seq 100); do
      [ -s "$portfile" ] && break
      sleep 0.1
    done
    [ -s "$portfile" ] || { echo "release server did not start (see $var/release-ftp.log)" >&2; exit 1; }
    # The port changes from run to run; the updater reads it from the settings.
    port=$(cat "$portfile")
    tmp=$(mktemp "$var/ini.XXXXXX")
    section=
    while IFS= read -r line || [ -n "$line" ]; do
      case $line in \[*) section=$line ;; esac
      if [ "$section" = "[update]" ]; then
        case $line in port=*) line="port=$port" ;; host=*) line="host=127.0.0.1" ;; esac
      fi
      printf '%s\n' "$line"
    done <"$ini" >"$tmp"
    chmod 600 "$tmp"
    mv "$tmp" "$ini"
    ;;
  stop)
    if running; then kill "$(cat "$pidfile")"; fi
    rm -f "$pidfile" "$portfile"
    ;;
  *)
    echo "usage: $0 start|stop" >&2
    exit 2
    ;;
esac
