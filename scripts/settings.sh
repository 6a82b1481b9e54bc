# Sourced by the scripts that read the settings file: setting FILE SECTION KEY prints the key's value of
# that section and a line break, read by the shell so that no password goes on a command line.
setting() {
  local file=$1 want_section=$2 want_key=$3 section= line
  while IFS= read -r line || [ -n "$line" ]; do
    case $line in \[*) section=$line; continue ;; esac
    if [ "$section" = "[$want_section]" ] && [ "${line%%=*}" = "$want_key" ]; then
      printf '%s\n' "${line#*=}"
      return
    fi
  done <"$file"
}
