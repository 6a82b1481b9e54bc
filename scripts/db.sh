#!/usr/bin/env bash
# The private MariaDB server: start | stop | status | reset | upgrade | rebuild | sql ["<statement>"] | grant.
# FOLIOARK_DB_DIR picks the folder (default var/db of the source tree), FOLIOARK_DB_PORT the loopback port.
# FOLIOARK_DB_NAME picks the database (and account) the commands work on, FOLIOARK_DB_SET the folder under db/
# whose schema/ and demo/ a reset loads (none: db/schema and db/demo; "marc2": the second MARC database).
# Statements reach the client on standard input, never on its command line, where any user's ps shows them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${FOLIOARK_DB_DIR:-$root/var/db}
dbname=${FOLIOARK_DB_NAME:-folioark}
files=$root/db${FOLIOARK_DB_SET:+/$FOLIOARK_DB_SET}
sock=$dir/mysqld.sock
cnf=$dir/my.cnf

server_bin() { command -v mariadbd || command -v mysqld || echo /usr/sbin/mariadbd; }
install_bin() { command -v mariadb-install-db || command -v mysql_install_db; }
client() { mariadb --defaults-file="$cnf" --socket="$sock" -uroot "$@"; }
# Every text the searches and triggers compare is under this collation, whatever the server's default.
collation=utf8mb4_general_ci

write_cnf() {
  local port=$1
  mkdir -p "$dir"
  chmod 700 "$dir"
  cat >"$cnf" <<CNF
[client]
socket=$sock
port=$port
default-character-set=utf8mb4

[mysqld]
datadir=$dir/data
socket=$sock
port=$port
bind-address=127.0.0.1
pid-file=$dir/mysqld.pid
log-error=$dir/mysqld.err
lower_case_table_names=1
character-set-server=utf8mb4
collation-server=utf8mb4_general_ci
default-storage-engine=InnoDB
sql_mode=STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION
max_allowed_packet=256M
skip-name-resolve
innodb_buffer_pool_size=256M
# Grouped lists of a few years' order lines (the payments window's) are built in memory.
tmp_table_size=64M
max_heap_table_size=64M
innodb_flush_log_at_trx_commit=2
CNF
}

running() { [ -f "$dir/mysqld.pid" ] && kill -0 "$(cat "$dir/mysqld.pid")" 2>/dev/null; }

free_port() { /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

start() {
  if running; then return 0; fi
  if [ ! -f "$cnf" ]; then write_cnf "${FOLIOARK_DB_PORT:-$(free_port)}"; fi
  local user_opt=()
  [ "$(id -u)" -eq 0 ] && user_opt=(--user=root)
  if [ ! -d "$dir/data/mysql" ]; then
    "$(install_bin)" --defaults-file="$cnf" "${user_opt[@]}" --auth-root-authentication-method=socket \
      --auth-root-socket-user="$(id -un)" --skip-test-db >"$dir/install.log" 2>&1 ||
      { cat "$dir/install.log"; exit 1; }
  fi
  "$(server_bin)" --defaults-file="$cnf" "${user_opt[@]}" >>"$dir/server.out" 2>&1 &
  for _ in $(seq 1 120); do
    if echo "select 1" | client >/dev/null 2>&1; then return 0; fi
    sleep 0.5
  done
  echo "MariaDB did not start; see $dir/mysqld.err" >&2
  tail -20 "$dir/mysqld.err" >&2 || true
  exit 1
}

stop() {
  if running; then
    local pid
    pid=$(cat "$dir/mysqld.pid")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 60); do kill -0 "$pid" 2>/dev/null || break; sleep 0.5; done
    kill -9 "$pid" 2>/dev/null || true
  fi
}

load_dir() {
  local f
  for f in "$files/$1"/*.sql; do
    [ -f "$f" ] && client "$dbname" <"$f"
  done
  return 0
}

reset() {
  start
  client <<SQL
drop database if exists \`$dbname\`; create database \`$dbname\` character set utf8mb4 collate $collation;
SQL
  load_dir schema
  load_dir demo
}

# A database made by an older version gets the tables, columns, indexes and triggers added since; its
# rows stay (every schema file can run again on a database it made).
upgrade() {
  start
  client <<SQL
create database if not exists \`$dbname\` character set utf8mb4 collate $collation;
SQL
  load_dir schema
  pin_collations
  check_pairs
  check_marc_pairs
  check_iso_keys
  check_offices
}

# Rows of the tables that carry an office (db/schema/09_offices.sql) whose office code no office holds:
# an office deleted or renamed before its code tied them, or rows written elsewhere. They are named, not
# changed: an office saved under such a code would take them over (the console refuses the codes of
# offices it deleted), and which office they belong to is for the administrator to say.
check_offices() {
  [ -n "$(client -N -B "$dbname" -e "show tables like 'OfficeCodeUse'")" ] || return 0
  local rows row table column code count retired
  mapfile -t rows < <(client -N -B "$dbname" <<'SQL'
select concat_ws(char(31), U.tbl, U.col, coalesce(U.code, ''), U.n, coalesce(R.OFFICEDEPT, ''))
from OfficeCodeUse U
left join OfficeCodeRetired R on R.OFFICECODE = U.code
where (coalesce(U.code, '') <> '' and not exists (select 1 from FOLIOARK_USER F where F.OFFICECODE = U.code))
   or (coalesce(U.code, '') = '' and U.empty_ok = 0)
order by coalesce(U.code, ''), U.tbl, U.col
SQL
  ) || return 0
  for row in "${rows[@]}"; do
    # A separator no name holds, which read does not fold as it folds blanks and tabs.
    IFS=$'\x1f' read -r table column code count retired <<<"$row"
    if [ -z "$code" ]; then
      echo "offices: $table.$column: $count rows without an office code"
    elif [ -n "$retired" ]; then
      echo "offices: $table.$column: $count rows under the code '$code' of the deleted office $retired (the code is not given to another office while they stay)"
    else
      echo "offices: $table.$column: $count rows under the code '$code', which no office holds (an office saved under it takes them over)"
    fi
  done
}

# A database made on a server whose default collation for utf8mb4 is another (newer MariaDB releases)
# holds tables under that default, and a search that compares them with the pinned pair tables finds
# other rows or fails. Says where the database differs; converts the tables the schema files make
# whose differing texts all took a case-insensitive default; leaves any other table, and columns given
# a collation of their own, as they are.
pin_collations() {
  local current
  current=$(client -N -B "$dbname" -e "select @@collation_database")
  if [ "$current" != "$collation" ]; then
    echo "collation: database $dbname defaults to $current; set to $collation for the tables made from now on"
    client "$dbname" -e "alter database collate $collation"
  fi
  local ours
  ours=$(sed -n 's/^CREATE TABLE IF NOT EXISTS \([A-Za-z0-9_]*\).*/\1/p' "$files"/schema/*.sql | tr '[:upper:]' '[:lower:]')
  local rows row table tablecoll differing others own
  mapfile -t rows < <(client -N -B "$dbname" <<SQL
select t.table_name, t.table_collation,
       coalesce(sum(c.collation_name <> '$collation'), 0),
       coalesce(group_concat(distinct if(c.collation_name <> '$collation', c.collation_name, null)), ''),
       coalesce(group_concat(if(c.collation_name <> '$collation' and
                                (c.collation_name <> t.table_collation or c.character_set_name <> 'utf8mb4' or
                                 c.collation_name not like '%\_ci'), concat(c.column_name, ' ', c.collation_name), null)
                             order by c.ordinal_position separator ', '), '')
from information_schema.tables t
left join information_schema.columns c
  on c.table_schema = t.table_schema and c.table_name = t.table_name and c.collation_name is not null
where t.table_schema = database() and t.table_type = 'BASE TABLE'
group by t.table_name, t.table_collation
having t.table_collation <> '$collation' or coalesce(sum(c.collation_name <> '$collation'), 0) > 0
order by t.table_name
SQL
  )
  for row in "${rows[@]}"; do
    IFS=$'\t' read -r table tablecoll differing others own <<<"$row"
    if ! grep -qxF "$(tr '[:upper:]' '[:lower:]' <<<"$table")" <<<"$ours"; then
      echo "collation: table $table, not one of the schema's, defaults to $tablecoll${others:+ with $differing texts under $others}: left as it is"
    elif [ -n "$own" ] || [[ "$tablecoll" != utf8mb4_*_ci ]]; then
      echo "collation: table $table defaults to $tablecoll${own:+ and has texts under collations of their own ($own)}: left as it is; its searches may find other rows than under $collation"
    elif [ "$differing" = 0 ]; then
      echo "collation: table $table defaults to $tablecoll; set to $collation"
      client "$dbname" -e "alter table \`$table\` default character set utf8mb4 collate $collation" </dev/null
    else
      echo "collation: table $table compares $differing texts under $others; converting them to $collation"
      client "$dbname" -e "alter table \`$table\` convert to character set utf8mb4 collate $collation" </dev/null ||
        echo "collation: table $table could not be converted (above); its searches may miss rows until it is"
    fi
  done
}

# The pair tables of the order desk's contains-searches (db/schema/02_stock.sql) follow the lines through
# triggers; a dump restored into the lines bypasses them. Counting tells a restore that brought other
# lines; the sample below, one that brought other texts to the same lines.
check_pairs() {
  [ -n "$(client -N -B "$dbname" -e "show tables like 'OrderTitleGram'")" ] || return 0
  local counts
  counts=$(client -N -B "$dbname" <<'SQL'
select coalesce(sum(odtitle regexp '[^ ][^ ]'), 0), coalesce(sum(if(odtitle regexp '[^ ][^ ]', idx, 0)), 0),
       count(distinct if(odlistname regexp '[^ ][^ ]', odkey, null)),
       count(distinct if(odjumuncom regexp '[^ ][^ ]', odkey, null))
from OrderDetailMng_2;
select count(distinct idx), coalesce(sum(distinct idx), 0) from OrderTitleGram;
select count(distinct if(col = 1, odkey, null)), count(distinct if(col = 2, odkey, null)) from OrderListGram;
SQL
  ) || return 0
  local lines idxsum lists customers pairs pairsum pairlists paircustomers
  read -r lines idxsum lists customers pairs pairsum pairlists paircustomers <<<"$(tr '\n' '\t' <<<"$counts")"
  if [ "$lines" != "$pairs" ] || [ "$idxsum" != "$pairsum" ] || [ "$lists" -gt "$pairlists" ] ||
     [ "$customers" -gt "$paircustomers" ]; then
    echo "pairs: the order desk's search tables disagree with the order lines (titles of $lines lines, pairs of $pairs lines; list names of $lists lists, pairs of $pairlists; customers of $customers lists, pairs of $paircustomers): run scripts/db.sh rebuild"
  fi
  sample_order_pairs
}

# The work bench's search tables (db/schema/05_marc.sql: the records' narrow rows, pairs and number)
# follow MARCTEXT through triggers; a dump restored into it bypasses them. The narrow rows are compared
# with the records, the pairs counted, and the work dates of a sample's title pairs and its ISBN keys compared.
check_marc_pairs() {
  [ -n "$(client -N -B "$dbname" -e "show tables like 'MarcTextGram'")" ] || return 0
  local counts
  counts=$(client -N -B "$dbname" <<'SQL'
select count(*), coalesce(sum(TITLE regexp '[^ ][^ ]'), 0), coalesce(sum(AUTHOR regexp '[^ ][^ ]'), 0),
       coalesce(sum(PUBLISHER regexp '[^ ][^ ]'), 0)
from MARCTEXT;
select count(*) from MARCTEXT M left join MarcTextFind F on F.NO = M.NO
where F.NO is null or binary F.ISBN <> binary M.ISBN or binary F.TITLE <> binary M.TITLE or
      binary F.AUTHOR <> binary M.AUTHOR or binary F.PUBLISHER <> binary M.PUBLISHER or
      binary F.PUBYEAR <> binary M.PUBYEAR or not (binary F.REGDATE <=> binary M.REGDATE);
select count(*) from MarcTextFind;
select coalesce(sum(n), 0) from MarcTextCount;
select count(distinct if(col = 1, NO, null)), count(distinct if(col = 2, NO, null)),
       count(distinct if(col = 3, NO, null))
from MarcTextGram;
SQL
  ) || return 0
  local records titles authors publishers differing rows counted pairtitles pairauthors pairpublishers undated unkeyed
  read -r records titles authors publishers differing rows counted pairtitles pairauthors pairpublishers \
    <<<"$(tr '\n' '\t' <<<"$counts")"
  # The work dates of the title pairs of a sample of records (every pair of a record is dated at once).
  local lo hi
  read -r lo hi <<<"$(client -N -B "$dbname" -e "select coalesce(min(NO), 0), coalesce(max(NO), -1) from MarcTextFind")"
  undated=0
  unkeyed=0
  if [ "$hi" -ge "$lo" ]; then
    undated=$(client -N -B "$dbname" <<SQL
select count(*) from MarcTextFind F
join MarcGramPos P on P.n < char_length(F.TITLE)
join MarcTextGram G on G.col = 1 and G.gram = substring(F.TITLE, P.n, 2) and G.NO = F.NO
where ($(sample_ranges F.NO "$lo" "$hi")) and not (binary G.REGDATE <=> binary F.REGDATE)
SQL
    ) || return 0
    # The ISBN keys of the same sample, made again from their ISBNs.
    unkeyed=$(client -N -B "$dbname" <<SQL
select count(*) from MARCTEXT where ($(sample_ranges NO "$lo" "$hi")) and not (binary ISBNKEY <=> binary MarcIsbnKey(ISBN))
SQL
    ) || return 0
  fi
  if [ "$differing" != 0 ] || [ "$rows" != "$records" ] || [ "$counted" != "$records" ] ||
     [ "$titles" != "$pairtitles" ] || [ "$authors" != "$pairauthors" ] || [ "$publishers" != "$pairpublishers" ] ||
     [ "$undated" != 0 ] || [ "$unkeyed" != 0 ]; then
    echo "pairs: the work bench's search tables disagree with the records (records $records, counted $counted, search rows $rows of which $differing differ or are missing; titles $titles, pairs of $pairtitles; authors $authors, pairs of $pairauthors; publishers $publishers, pairs of $pairpublishers; title pairs of a sample with another work date $undated; ISBN keys of a sample made otherwise than from their ISBN $unkeyed): run scripts/db.sh rebuild"
  fi
}

# The ISBN keys of the ISO record table and its search rows (db/schema/05_marc.sql) follow their ISBNs through
# triggers, as MARCTEXT's do; a restore bypasses them. The keys of a sample of each are made again and compared.
check_iso_keys() {
  [ -n "$(client -N -B "$dbname" -e "select 1 from information_schema.columns where table_schema = database() and table_name = 'MARCSCH' and column_name = 'ISBNKEY'")" ] || return 0
  local table lo hi unkeyed
  for table in MARCFILE MARCSCH; do
    read -r lo hi <<<"$(client -N -B "$dbname" -e "select coalesce(min(NO), 0), coalesce(max(NO), -1) from $table")"
    [ "$hi" -ge "$lo" ] || continue
    unkeyed=$(client -N -B "$dbname" <<SQL
select count(*) from $table where ($(sample_ranges NO "$lo" "$hi")) and not (binary ISBNKEY <=> binary MarcIsbnKey(ISBN))
SQL
    ) || return 0
    if [ "$unkeyed" != 0 ]; then
      echo "keys: the ISBN keys of $table disagree with its ISBNs (of a sample, $unkeyed made otherwise than from their ISBN): run scripts/db.sh rebuild"
    fi
  done
}

# Whether a pair of line A's text in column $1, taken as the fill takes them, is missing from the pairs
# that "$2" (a pair table G and its condition on A's key) selects.
lacks_pair() {
  cat <<SQL
exists (select 1 from OrderGramPos P where P.n < char_length(A.$1)
          and ord(substring(A.$1, P.n, 1)) <> 32 and ord(substring(A.$1, P.n + 1, 1)) <> 32
          and not exists (select 1 from $2 and G.gram = substring(A.$1, P.n, 2)))
SQL
}

# "K between a and b or ..." for runs of 64 keys spread evenly from $2 to $3 over the column $1, the last
# run ending at $3 (the newest rows): a check over them costs the same at a million rows as at a thousand.
sample_ranges() {
  local column=$1 lo=$2 hi=$3 runs=32 width=64 span k start ranges=""
  span=$((hi - lo + 1 > width ? hi - lo + 1 - width : 0))
  for ((k = 0; k < runs; k++)); do
    start=$((lo + span * k / (runs - 1)))
    ranges+="${ranges:+ or }$column between $start and $((start + width - 1))"
  done
  echo "$ranges"
}

# Every pair of the title, list name and customer of a sample of lines, looked up in the pair tables by
# their keys: runs of 64 lines spread evenly over the row keys, the newest run among them (the lines
# clerks changed last), so that the check costs the same at a million lines as at a thousand. A pair
# the tables lack is a line the searches miss; a pair they hold beyond the text only costs a candidate.
sample_order_pairs() {
  local lo hi
  read -r lo hi <<<"$(client -N -B "$dbname" -e "select coalesce(min(idx), 0), coalesce(max(idx), -1) from OrderDetailMng_2")"
  [ "$hi" -ge "$lo" ] || return 0
  local ranges
  ranges=$(sample_ranges A.idx "$lo" "$hi")
  local lacking
  lacking=$(client -N -B "$dbname" <<SQL
select count(*),
       coalesce(sum($(lacks_pair odtitle "OrderTitleGram G where G.idx = A.idx")), 0),
       coalesce(sum($(lacks_pair odlistname "OrderListGram G where G.col = 1 and G.odkey = A.odkey")), 0),
       coalesce(sum($(lacks_pair odjumuncom "OrderListGram G where G.col = 2 and G.odkey = A.odkey")), 0)
from OrderDetailMng_2 A where $ranges
SQL
  ) || return 0
  local sampled titles lists customers
  read -r sampled titles lists customers <<<"$lacking"
  if [ "$titles" != 0 ] || [ "$lists" != 0 ] || [ "$customers" != 0 ]; then
    echo "pairs: of $sampled order lines sampled, $titles have titles, $lists list names and $customers customers whose pairs the order desk's search tables lack (a restore brought other texts): run scripts/db.sh rebuild"
  fi
}

# The pair tables filled anew from the lines, after a restore: emptied, then filled by the schema file as
# at their first fill. Stopped, the next rebuild (or upgrade) fills what is left.
rebuild() {
  start
  if [ -z "$(client -N -B "$dbname" -e "show tables like 'OrderGramFill'")" ]; then
    upgrade
    return
  fi
  empty_order_pairs
  rebuild_marc
  load_dir schema
  check_pairs
  check_marc_pairs
  check_iso_keys
}

# The order desk's pair tables marked unfilled before they are emptied, so that a search never takes
# emptied tables for filled ones: a search reads the marks 'titles' and 'lists' and, without its mark,
# says that the tables are being filled instead of finding nothing. A table whose mark an earlier,
# stopped rebuild already took is emptied again; one it filled and marked is kept.
empty_order_pairs() {
  client "$dbname" <<'SQL'
DELIMITER $$
BEGIN NOT ATOMIC
  IF NOT EXISTS (SELECT 1 FROM OrderGramFill WHERE what = 'rebuild') THEN
    START TRANSACTION;
    DELETE FROM OrderGramFill WHERE what IN ('titles', 'lists');
    INSERT INTO OrderGramFill (what) VALUES ('rebuild');
    COMMIT;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM OrderGramFill WHERE what = 'titles') THEN
    TRUNCATE TABLE OrderTitleGram;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM OrderGramFill WHERE what = 'lists') THEN
    TRUNCATE TABLE OrderListGram;
  END IF;
END$$
DELIMITER ;
SQL
}

# The work bench's search tables marked unfilled, then emptied, for the schema file to fill anew, as the
# order desk's are (the number is recounted by the fill itself); the search reads the marks and, without
# them, says that the tables are being filled instead of finding nothing.
rebuild_marc() {
  [ -n "$(client -N -B "$dbname" -e "show tables like 'MarcGramFill'")" ] || return 0
  client "$dbname" <<'SQL'
DELIMITER $$
BEGIN NOT ATOMIC
  IF NOT EXISTS (SELECT 1 FROM MarcGramFill WHERE what = 'rebuild') THEN
    START TRANSACTION;
    DELETE FROM MarcGramFill WHERE what IN ('rows', 'titles', 'authors', 'publishers', 'count', 'isbnkeys', 'isokeys');
    INSERT INTO MarcGramFill (what) VALUES ('rebuild');
    COMMIT;
  END IF;
  -- Emptied until the fill has marked a step: a rebuild stopped before that empties them again.
  IF NOT EXISTS (SELECT 1 FROM MarcGramFill WHERE what IN ('rows', 'titles', 'authors', 'publishers')) THEN
    TRUNCATE TABLE MarcTextGram;
    TRUNCATE TABLE MarcTextFind;
  END IF;
END$$
DELIMITER ;
SQL
}

# The program's account: name = database, with the given password.
grant_account() {
  local password=$1
  password=${password//\\/\\\\}
  password=${password//\'/\'\'}
  local host
  for host in localhost 127.0.0.1; do
    cat <<SQL
create user if not exists '$dbname'@'$host' identified by '$password';
alter user '$dbname'@'$host' identified by '$password';
grant all on \`$dbname\`.* to '$dbname'@'$host';
SQL
  done | client
}

case "${1:-}" in
  start)
    start
    echo "MariaDB is running: socket $sock, port $(sed -n 's/^port=//p' "$cnf" | head -1)"
    echo "Connect: mariadb --socket=$sock -uroot $dbname   (or: scripts/db.sh sql \"...\")"
    ;;
  stop) stop ;;
  status)
    if running; then echo "running (pid $(cat "$dir/mysqld.pid"), socket $sock)"; else echo "stopped"; exit 3; fi
    ;;
  reset) reset; echo "database $dbname loaded anew (schema and demo data)" ;;
  upgrade) upgrade ;;
  rebuild) rebuild; echo "the order desk's search tables of $dbname hold the pairs of its order lines"
    echo "the work bench's search tables of $dbname hold the pairs and the number of its records" ;;
  sql)
    # The statements as arguments, or on standard input when there are none.
    shift; start
    table=()
    [ -t 1 ] && table=(--table)
    if [ $# -gt 0 ]; then printf '%s\n' "$*" | client "${table[@]}" "$dbname"; else client "${table[@]}" "$dbname"; fi
    ;;
  grant)
    # The password comes on standard input (one line), read before anything else may read there.
    IFS= read -r password || true
    if [ -z "$password" ]; then echo "grant: no password on standard input" >&2; exit 2; fi
    start
    grant_account "$password"
    ;;
  *) echo "usage: $0 start|stop|status|reset|upgrade|rebuild|sql [\"<statement>\"]|grant (password on standard input)" >&2; exit 2 ;;
esac
