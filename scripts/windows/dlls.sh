# Sourced by the Windows scripts, after `prefix` (the libraries' prefix) is set:
#
#   ship FILE DESTINATION FOLDER
#
# copies the Windows program or DLL FILE into DESTINATION and every DLL it loads, theirs too,
# into FOLDER (where the program runs from), each once and only when FOLDER lacks it. The DLLs
# come from Qt and the libraries of the prefix, the compiler's runtime and MinGW's own
# (winpthread); a name found in none of them is Windows' own and left to Windows.
mingw_host=x86_64-w64-mingw32
dll_search=("$prefix/bin" "$(dirname "$($mingw_host-g++-posix -print-libgcc-file-name)")"
    "/usr/$mingw_host/lib")
declare -A dll_seen=()

find_dll() {
    local folder found
    for folder in "${dll_search[@]}"; do
        found=$(find "$folder" -maxdepth 1 -iname "$1" -print -quit 2>/dev/null)
        if [ -n "$found" ]; then
            echo "$found"
            return
        fi
    done
}

ship() {
    local file=$1 destination=$2 folder=$3 dll found
    [ "$(dirname "$file")" -ef "$destination" ] || cp "$file" "$destination"
    while read -r dll; do
        [ -n "${dll_seen[${dll,,}]:-}" ] && continue
        dll_seen[${dll,,}]=1
        found=$(find_dll "$dll")
        if [ -n "$found" ] && [ -z "$(find "$folder" -maxdepth 1 -iname "$dll" -print -quit)" ]; then
            ship "$found" "$folder/" "$folder"
        fi
    done < <($mingw_host-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')
}
