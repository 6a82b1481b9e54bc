#!/usr/bin/env bash
# The clerk's searches at a few years' data: for each size, a database generated on a private MariaDB
# (bench/scale/generate.sql: a million order lines and a million MARC records of 1 to 2 KB at size 1,
# 200,000 bibliographic rows, 100,000 stock rows; several offices, saebit holding a third of the lines),
# then every search of the table in bench/scale/main.cpp through its window's own routine, logged in as a
# clerk of saebit: rows, median of RUNS warm runs, and the server's plan of each statement. The searches
# run with the InnoDB buffer pool scripts/db.sh sets in its my.cnf (POOL_MB asks for another), printed
# beside the figures; the generation runs with a pool of GEN_POOL_MB (4096 by default).
#   bench/scale/run.sh [SIZE ...]          sizes as fractions of the full one; default: 1 0.1
#   RUNS=5 ONLY=receipt POOL_MB=4096 bench/scale/run.sh 0.05
# REF_BUILD names the build folder of another version (its bench/bench_scale): each size's database is then
# searched by this build and by that one in turn, TURNS times (2 by default), against the same data and
# pool, and each turn prints the ratio of every search's median (this / reference), with the worst and
# the median of those ratios. The turns alternate which build goes first, since the one that follows
# finds the pool and the machine as the other left them; after the last turn each search's ratio is the
# median of its turns' ratios.
#   REF_BUILD=/path/to/other/build ONLY=receipt bench/scale/run.sh 1
set -euo pipefail
source "$(dirname "$0")/../private_db.sh" folioark_scale
[ -x "$build/bench/bench_scale" ] || FOLIOARK_BUILD_DIR=$build "$root/scripts/build.sh" Release bench_scale
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 1; }
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1 0.1)
db=folioark_scale
client=(mariadb --socket="$sock" -uroot --default-character-set=utf8mb4)
sql() { "${client[@]}" "$@"; }
server_cpu() { awk '{ printf "%.2f", ($14 + $15) / 100 }' "/proc/$FOLIOARK_BENCH_SERVER_PID/stat"; }
pool_mb() { sql -N -e "select @@innodb_buffer_pool_size DIV 1048576"; }
# The pool scripts/db.sh writes into its my.cnf (the server here started with it): the one the
# searches are timed with.
shipped=$(sed -n 's/^innodb_buffer_pool_size=//p' "$FOLIOARK_DB_DIR/my.cnf")
shipped_mb=$(pool_mb)
search_mb=${POOL_MB:-$shipped_mb}
set_pool() {
  sql -e "set global innodb_buffer_pool_size = $(($1 * 1048576))"
  # The resize goes on in the background; the figures wait for it.
  local status
  for _ in $(seq 1 120); do
    status=$(sql -N -e "show status like 'Innodb_buffer_pool_resize_status'" | cut -f2)
    if [ "$(pool_mb)" = "$1" ] && { [ -z "$status" ] || [[ "$status" == *ompleted* ]]; }; then break; fi
    sleep 0.5
  done
}
# The generation with a pool that holds the whole database and a large redo log, which keeps it from
# waiting on checkpoints.
sql -e "set global innodb_log_file_size = 1073741824;"

printf '%s CPUs, load average %s, InnoDB buffer pool of scripts/db.sh %s (%s MB), of the searches %s MB\n' "$(nproc)" \
  "$(cut -d' ' -f1-3 /proc/loadavg)" "$shipped" "$shipped_mb" "$search_mb"
for size in "${sizes[@]}"; do
  read -r lines marc books stock seq < <(awk -v s="$size" 'BEGIN {
    l = int(1000000 * s + 0.5); m = l; b = int(200000 * s + 0.5); k = int(100000 * s + 0.5)
    if (b < 100) b = 100; if (k < 10) k = 10; n = l > m ? l : m; if (n < 10) n = 10
    print l, m, b, k, n }')
  echo
  echo "== size $size: $lines order lines, $marc MARC records, $books bibliographic rows, $stock stock rows"
  set_pool "${GEN_POOL_MB:-4096}"
  sql -e "drop database if exists $db; create database $db character set utf8mb4 collate utf8mb4_general_ci;"
  for f in "$root"/db/schema/*.sql; do sql "$db" <"$f"; done
  cpu0=$(server_cpu)
  sed -e "s/@LINES@/$lines/; s/@MARC@/$marc/; s/@BOOKS@/$books/; s/@STOCK@/$stock/; s/@SEQ@/$seq/g" \
    "$root/bench/scale/generate.sql" >"$tmp/generate.sql"
  /usr/bin/time -f "generated in %e s wall" "${client[@]}" "$db" <"$tmp/generate.sql"
  tables=$(sql -N -e "select group_concat(table_name) from information_schema.tables where table_schema = '$db' and table_type = 'BASE TABLE'")
  sql "$db" -e "analyze table $tables" >/dev/null
  echo "server CPU for generating: $(awk -v a="$cpu0" -v b="$(server_cpu)" 'BEGIN { printf "%.1f", b - a }') s"
  sql -N -e "select concat(table_name, ': ', table_rows, ' rows, ', round((data_length + index_length) / 1048576), ' MB')
             from information_schema.tables where table_schema = '$db' and table_rows > 1000 order by table_name"
  cmd=("$build/bench/bench_scale" --root-socket "$sock" --database "$db" --runs "${RUNS:-5}" --scale-label "size $size")
  [ -n "${ONLY:-}" ] && cmd+=(--only "$ONLY")
  echo "command: ${cmd[*]}"
  set_pool "$search_mb"
  echo "InnoDB buffer pool: $(pool_mb) MB"
  if [ -z "${REF_BUILD:-}" ]; then
    cpu0=$(server_cpu)
    /usr/bin/time -f "bench: %e s wall, %U s user, %S s sys" "${cmd[@]}"
    echo "server CPU during the searches: $(awk -v a="$cpu0" -v b="$(server_cpu)" 'BEGIN { printf "%.1f", b - a }') s"
    continue
  fi
  ref=("$REF_BUILD/bench/bench_scale" "${cmd[@]:1}")
  echo "reference: ${ref[*]}"
  : >"$tmp/ratios.txt"
  for turn in $(seq 1 "${TURNS:-2}"); do
    order=(this reference)
    [ $((turn % 2)) = 0 ] && order=(reference this)
    for who in "${order[@]}"; do
      echo
      echo "-- turn $turn, $who build (load average $(cut -d' ' -f1-3 /proc/loadavg))"
      run=("${cmd[@]}")
      [ "$who" = reference ] && run=("${ref[@]}")
      cpu0=$(server_cpu)
      /usr/bin/time -f "bench: %e s wall, %U s user, %S s sys" "${run[@]}" | tee "$tmp/$who.txt"
      echo "server CPU during the searches: $(awk -v a="$cpu0" -v b="$(server_cpu)" 'BEGIN { printf "%.1f", b - a }') s"
    done
    # The timed lines: the search's name (62 columns), then "rows N   median M ms".
    echo
    echo "-- turn $turn: this build's median / the reference's, search by search"
    awk 'FNR == 1 { file++ }
         /^[^ |].* rows +[0-9]+ +median / {
           name = substr($0, 1, 62); sub(/ +$/, "", name)
           for (i = 1; i <= NF; i++) if ($i == "median") m = $(i + 1)
           if (file == 1) now[name] = m; else ref[name] = m
         }
         END {
           n = 0
           for (name in now) {
             if (!(name in ref)) { printf "  %-62s %8.1f ms (no such search in the reference)\n", name, now[name]; continue }
             r = ref[name] > 0 ? now[name] / ref[name] : 1
             printf "  %-62s %8.1f / %8.1f ms = %.2f\n", name, now[name], ref[name], r
             printf "%s\t%.4f\n", name, r >>ratios
             ratio[++n] = r
           }
           for (name in ref) if (!(name in now)) printf "  %-62s (the reference only: %.1f ms)\n", name, ref[name]
           if (n == 0) exit
           for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (ratio[j] < ratio[i]) { t = ratio[i]; ratio[i] = ratio[j]; ratio[j] = t }
           med = n % 2 ? ratio[(n + 1) / 2] : (ratio[n / 2] + ratio[n / 2 + 1]) / 2
           printf "  turn ratio over %d searches: worst %.2f, median %.2f\n", n, ratio[n], med
         }' ratios="$tmp/ratios.txt" "$tmp/this.txt" "$tmp/reference.txt"
  done
  echo
  echo "-- size $size: each search's median ratio over ${TURNS:-2} turns"
  sort -t$'\t' -k1,1 -k2,2g "$tmp/ratios.txt" | awk -F'\t' '
    { r[$1, ++k[$1]] = $2; if (k[$1] == 1) names[++n] = $1 }
    END {
      for (i = 1; i <= n; i++) {
        m = k[names[i]]
        med = m % 2 ? r[names[i], (m + 1) / 2] : (r[names[i], m / 2] + r[names[i], m / 2 + 1]) / 2
        printf "  %-62s %.2f\n", names[i], med
        all[i] = med
      }
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (all[j] < all[i]) { t = all[i]; all[i] = all[j]; all[j] = t }
      if (n) printf "  over %d searches: worst %.2f, median %.2f\n", n, all[n], n % 2 ? all[(n + 1) / 2] : (all[n / 2] + all[n / 2 + 1]) / 2
    }'
done
printf '\nload average at the end %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
