# awk -f CheckLinks.awk <table> -  (the standard input: `nm -A -g -P` of every archive)
#
# The table's lines: "A <index> <archive>" names an archive, "P <a> <b>" lets archive a
# take symbols of archive b. Prints "<a> <b> <symbol>" for each symbol that archive a
# needs, that neither a nor any archive it may use defines, and that archive b defines.

FNR == NR {
  if ($1 == "A") archive[$3] = $2
  else if ($1 == "P") allowed[$2, $3] = 1
  next
}

{
  # "<archive>[<member>]: <symbol> <type> ..."
  cut = index($1, "[")
  if (cut == 0) next
  path = substr($1, 1, cut - 1)
  if (!(path in archive)) next
  a = archive[path]
  symbol = $2
  type = $3
  if (type == "U" || type == "w" || type == "v") {
    if (!((a, symbol) in needed)) {
      needed[a, symbol] = 1
      needs[++need_count] = a SUBSEP symbol
    }
  } else if (!((a, symbol) in defined)) {
    defined[a, symbol] = 1
    definers[symbol] = definers[symbol] " " a
  }
}

END {
  for (n = 1; n <= need_count; n++) {
    split(needs[n], pair, SUBSEP)
    a = pair[1]
    symbol = pair[2]
    if (!(symbol in definers) || ((a, symbol) in defined)) continue
    count = split(definers[symbol], from, " ")
    settled = 0
    for (i = 1; i <= count; i++) {
      if ((a, from[i]) in allowed) settled = 1
    }
    if (settled) continue
    for (i = 1; i <= count; i++) print a, from[i], symbol
  }
}
